// An in-process backend for tests: windows and events are records. The test is the user and the page:
// it sends page commands, focus changes and close requests and reads what the shell did.
//
// The thread that constructs the backend (or calls run()) is its main thread. Driver methods are
// called on that thread; tasks posted with dispatch() run when the driver pumps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/fake_time.h"

namespace zobrin::platform::headless {

struct WindowRecord {
  WindowConfig config;        // as created; config.url is the full address
  std::string bridge_script;  // what the page would run before its own scripts
  bool visible = false;
  bool focused = false;
  bool minimized = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool decorations = true;
  bool maximized = false;
  bool devtools_open = false;
  Size size;          // logical pixels
  Position position;  // logical pixels
  int centered = 0;  // how often center was asked
};

struct TrayRecord {
  TrayConfig config;
  std::optional<std::string> title;  // none until set
  std::string tooltip;
  Menu menu;
};

struct NotificationRecord {
  std::string title;
  std::string body;
};

struct EmittedEvent {
  std::string event;
  Json payload;
  std::vector<std::string> windows;  // labels of the windows it reached
};

// One command sent by the driver; filled in when the shell answers.
struct PendingCall {
  bool done = false;
  Reply reply;
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();

  // ---- Backend ----
  Result<void> init(BackendHost& host, const BackendOptions& options) override;
  Result<int> run() override;
  void exit(int status) override;
  void dispatch(std::function<void()> task) override;
  bool is_main_thread() const override;
  void shutdown() override;
  Result<void> create_window(const WindowConfig& config) override;
  bool has_window(std::string_view label) const override;
  std::vector<std::string> window_labels() const override;
  Result<void> show_window(std::string_view label) override;
  Result<void> hide_window(std::string_view label) override;
  Result<void> unminimize_window(std::string_view label) override;
  Result<void> focus_window(std::string_view label) override;
  Result<void> set_always_on_top(std::string_view label, bool on) override;
  Result<void> set_visible_on_all_workspaces(std::string_view label, bool on) override;
  Result<void> set_size(std::string_view label, Size size) override;
  Result<void> center_window(std::string_view label) override;
  Result<void> set_decorations(std::string_view label, bool on) override;
  Result<bool> is_visible(std::string_view label) const override;
  Result<bool> is_focused(std::string_view label) const override;
  Result<std::string> title(std::string_view label) const override;
  Result<WindowState> window_state(std::string_view label) const override;
  Result<void> toggle_maximize(std::string_view label) override;
  Result<void> toggle_devtools(std::string_view label) override;
  Result<std::vector<Monitor>> monitors() const override;
  Result<Position> cursor_position() const override;
  void broadcast_event(std::string_view event, std::string_view payload_json) override;
  Result<void> send_event(std::string_view label, std::string_view event, std::string_view payload_json) override;
  Result<std::chrono::milliseconds> idle_time() const override;
  Result<void> open_url(const std::string& url) override;
  // Desktop integration (headless/desktop_features.cpp).
  Result<void> set_menu_bar(const MenuBar& menu_bar) override;
  Result<void> set_menu_item_enabled(std::string_view id, bool enabled) override;
  Result<void> create_tray(const TrayConfig& config) override;
  bool has_tray(std::string_view id) const override;
  Result<void> set_tray_title(std::string_view id, const std::string& title) override;
  Result<void> set_tray_tooltip(std::string_view id, const std::string& tooltip) override;
  Result<void> set_tray_menu(std::string_view id, const Menu& menu) override;
  Result<bool> notifications_available() override;
  Result<void> show_notification(const std::string& title, const std::string& body) override;
  Result<void> restart() override;
  Clock& clock() override { return time_; }
  Scheduler& scheduler() override { return time_; }

  // ---- Driver: the event loop ----

  // What the event loop does when it is ready: the shell creates its windows and runs its start-up hook.
  void start();
  // Runs the main-thread tasks posted so far (and those they post). Returns how many ran.
  std::size_t pump();
  // Pumps until `done` holds or `timeout` passes (waiting for worker threads to post). True if done.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
  [[nodiscard]] std::optional<int> exit_status() const;

  // ---- Driver: the page ----

  // The origin of the application's own pages.
  [[nodiscard]] std::string app_origin() const;
  // Sends a command as the page of window `label` would; the reply arrives when the driver pumps.
  // `origin` defaults to the application's own.
  std::shared_ptr<const PendingCall> send(const std::string& label, const std::string& command,
                                          std::string args_json = "{}", std::optional<std::string> origin = {});
  // send() and pump until the reply is there. A call left unanswered gives the error "no reply".
  Reply invoke(const std::string& label, const std::string& command, const Json& args = Json::object(),
               std::optional<std::string> origin = {});
  Reply invoke_raw(const std::string& label, const std::string& command, std::string args_json,
                   std::optional<std::string> origin = {});
  // Asks for a file of the application's content, as a window would.
  [[nodiscard]] std::optional<Asset> request_asset(std::string_view path);
  // A page of window `label` tries to load `url`. True if it would replace the content.
  bool navigate(const std::string& label, const std::string& url);

  // ---- Driver: the user and the system ----

  // The user (or window manager) asks to close the window. True if the window was closed.
  bool request_close(const std::string& label);
  // The user chooses a command item of a menu.
  void choose_menu_item(const std::string& item_id);
  // The window gains or loses the keyboard focus.
  void change_focus(const std::string& label, bool focused);
  void set_idle_time(Result<std::chrono::milliseconds> idle);
  void set_open_url_result(Result<void> result);
  // The screen: displays, the pointer, and the scale of every window (default: one 1920 × 1080
  // display at scale 1, pointer at 0,0).
  void set_monitors(std::vector<Monitor> monitors) { monitors_ = std::move(monitors); }
  void set_cursor_position(Position position) { cursor_ = position; }
  void set_scale_factor(double scale) { scale_factor_ = scale; }
  void set_system_theme(std::optional<std::string> theme) { theme_ = std::move(theme); }

  // Pointer event on tray icon `id`.
  void click_tray(const std::string& id, TrayClick click);
  // The system asks the application to open addresses (a JSON array text, as a second launch would).
  void open_urls(const std::string& urls_json);
  // The program is launched again while it runs ("" without arguments, else a launcher's menu item).
  void relaunch(const std::string& item_id);
  // The fake clock and scheduler the shell's timers run on.
  [[nodiscard]] FakeTime& time() { return time_; }
  void set_notifications_available(bool available) { notifications_available_ = available; }

  // ---- Driver: what the shell did ----

  // The installed menu bar (empty until set) and the tray icons by id.
  [[nodiscard]] const MenuBar& menu_bar() const { return menu_bar_; }
  [[nodiscard]] const TrayRecord* tray(std::string_view id) const;
  [[nodiscard]] const std::vector<NotificationRecord>& notifications() const { return notifications_; }
  [[nodiscard]] bool restart_requested() const { return restart_requested_; }

  [[nodiscard]] const WindowRecord* window(std::string_view label) const;
  [[nodiscard]] const std::vector<EmittedEvent>& events() const { return events_; }
  [[nodiscard]] const std::vector<std::string>& opened_urls() const { return opened_urls_; }
  // Every backend call, in order, e.g. "create main", "hide quick", "focus main".
  [[nodiscard]] const std::vector<std::string>& log() const { return log_; }

 private:
  WindowRecord* find(std::string_view label);
  Result<void> change(std::string_view label, std::string_view what, const std::function<void(WindowRecord&)>& edit);

  BackendHost* host_ = nullptr;
  BackendOptions options_;
  std::thread::id main_thread_;

  mutable std::mutex mutex_;  // guards tasks_ and exit_status_
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  std::optional<int> exit_status_;

  // Main thread only.
  std::map<std::string, WindowRecord, std::less<>> windows_;
  std::vector<std::string> window_order_;
  std::vector<EmittedEvent> events_;
  std::vector<std::string> opened_urls_;
  std::vector<std::string> log_;
  Result<std::chrono::milliseconds> idle_ = Error{"idle time not available"};
  Result<void> open_url_result_;
  std::vector<Monitor> monitors_{Monitor{"headless-0", {0, 0}, {1920, 1080}, {0, 0}, {1920, 1080}, 1.0, true}};
  Position cursor_;
  double scale_factor_ = 1.0;
  std::optional<std::string> theme_;
  MenuBar menu_bar_;
  std::map<std::string, TrayRecord, std::less<>> trays_;
  std::vector<NotificationRecord> notifications_;
  bool notifications_available_ = true;
  bool restart_requested_ = false;
  FakeTime time_;
};

}  // namespace zobrin::platform::headless
