// What the shell needs from a windowing toolkit: one narrow interface, one implementation per folder
// (gtk/, headless/). The shell's own code talks to App (app.h); only App and the backends see this class.
//
// Policy (who may call what, which texts are answered, which pages may load) lives in App and the
// shell's context, never in a backend: a backend asks its BackendHost and does what it is told.
//
// Threads: unless a method says "any thread", it is called on the main thread only.
//
// Extending: add a new section below (menus, tray, idle time, instances, notifications, ...) with
// methods that either are pure virtual (every backend must have them) or have a default body that
// answers "not available" (optional desktop features). Keep toolkit types out of this header.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/menu.h"
#include "platform/responder.h"
#include "platform/result.h"
#include "platform/timing.h"
#include "platform/tray.h"
#include "platform/types.h"

namespace zobrin::platform {

// The side of App that a backend calls into. Every call happens on the main thread.
class BackendHost {
 public:
  // The event loop is ready: App creates the declared windows, then runs the start-up hook.
  virtual void on_ready() = 0;
  // A page sent a command; the responder carries the answer back (possibly later, from any thread).
  virtual void on_invoke(InvokeRequest request, Responder responder) = 0;
  // Something happened to a window. For kCloseRequested the backend closes the window only if the
  // event was not prevented.
  virtual void on_window_event(const std::string& label, WindowEvent& event) = 0;
  // A window asks for a file of the application's own content (path as requested, e.g. "/index.html").
  [[nodiscard]] virtual std::optional<Asset> on_asset_request(std::string_view path) = 0;
  // A window is about to load `url` in place of its content. False: the backend ignores the navigation.
  [[nodiscard]] virtual bool on_navigation(const std::string& label, std::string_view url) = 0;
  // A command item of any menu of the application (menu bar, tray menu) was chosen.
  virtual void on_menu_event(const std::string& item_id) = 0;
  // A pointer event on the tray icon `tray_id`.
  virtual void on_tray_click(const std::string& tray_id, const TrayClick& click) { (void)tray_id, (void)click; }
  // The system handed the application addresses to open (deep links), as a JSON array of strings.
  virtual void on_urls_opened(const std::string& urls_json) { (void)urls_json; }
  // The program was launched again while it runs: without addresses ("" ) or asking for the menu
  // command `item_id` (a launcher's desktop action).
  virtual void on_relaunch(const std::string& item_id) { (void)item_id; }

 protected:
  ~BackendHost() = default;
};

// Start-up values a backend needs before its event loop exists.
struct BackendOptions {
  std::string app_id;        // reverse-DNS application identifier, e.g. "com.zobrin.app"
  std::string product_name;  // e.g. "Zobrin"
  std::string scheme;        // custom URI scheme serving the application's own content
  std::string icon_png;      // the application's icon as PNG bytes, for its windows and About panel
  bool developer_tools = false;  // the web inspector may be opened (development builds)
};

class Backend {
 public:
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  virtual ~Backend() = default;

  // ---- Event loop and threads -------------------------------------------------------------------

  // Prepares the toolkit. The host outlives the backend's use of it.
  [[nodiscard]] virtual Result<void> init(BackendHost& host, const BackendOptions& options) = 0;
  // Runs the event loop on the calling thread (which becomes the main thread). Calls
  // host.on_ready() once when the loop is ready. Returns the status given to exit().
  [[nodiscard]] virtual Result<int> run() = 0;
  // Any thread: ends the event loop; run() returns `status`.
  virtual void exit(int status) = 0;
  // Any thread: runs `task` on the main thread, in posting order. The only way onto the main thread.
  virtual void dispatch(std::function<void()> task) = 0;
  // Any thread.
  [[nodiscard]] virtual bool is_main_thread() const = 0;
  // Main thread, once the loop has ended (or was never run): drops queued work that may hold the
  // application handle (posted tasks, scheduled tasks) and ends the backend's threads, so that the
  // application can be destroyed. Overrides call this too.
  virtual void shutdown() { scheduler().cancel_all(); }

  // ---- Windows (one web view each) --------------------------------------------------------------

  // Creates a window showing config.url (already a full address). Its web view runs the bridge
  // script (bridge.h, with the backend's transport) before any page script of every page it loads.
  [[nodiscard]] virtual Result<void> create_window(const WindowConfig& config) = 0;
  [[nodiscard]] virtual bool has_window(std::string_view label) const = 0;
  [[nodiscard]] virtual std::vector<std::string> window_labels() const = 0;
  [[nodiscard]] virtual Result<void> show_window(std::string_view label) = 0;
  [[nodiscard]] virtual Result<void> hide_window(std::string_view label) = 0;
  [[nodiscard]] virtual Result<void> unminimize_window(std::string_view label) = 0;
  [[nodiscard]] virtual Result<void> focus_window(std::string_view label) = 0;
  [[nodiscard]] virtual Result<void> set_always_on_top(std::string_view label, bool on) = 0;
  [[nodiscard]] virtual Result<void> set_visible_on_all_workspaces(std::string_view label, bool on) = 0;
  [[nodiscard]] virtual Result<void> set_size(std::string_view label, Size size) = 0;
  [[nodiscard]] virtual Result<void> center_window(std::string_view label) = 0;
  [[nodiscard]] virtual Result<void> set_decorations(std::string_view label, bool on) = 0;
  [[nodiscard]] virtual Result<bool> is_visible(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<bool> is_focused(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<std::string> title(std::string_view label) const = 0;
  // Everything the window facility's queries read of a window.
  [[nodiscard]] virtual Result<WindowState> window_state(std::string_view label) const = 0;
  // Maximizes the window, or restores it when it is maximized.
  [[nodiscard]] virtual Result<void> toggle_maximize(std::string_view label) = 0;
  // Opens or closes the web inspector of the window's web view. App calls it only in development builds.
  [[nodiscard]] virtual Result<void> toggle_devtools(std::string_view label) {
    (void)label;
    return Error{"developer tools are not available"};
  }

  // ---- Screens ------------------------------------------------------------------------------------

  // Every connected display; the primary one is marked.
  [[nodiscard]] virtual Result<std::vector<Monitor>> monitors() const = 0;
  // The pointer's position on the virtual screen, in physical pixels.
  [[nodiscard]] virtual Result<Position> cursor_position() const = 0;

  // ---- Pages ------------------------------------------------------------------------------------

  // Delivers a shell event to the listeners of every page of every window. `payload_json` is the
  // payload's JSON text.
  virtual void broadcast_event(std::string_view event, std::string_view payload_json) = 0;
  // Delivers a shell event to the listeners of the pages of window `label` only.
  [[nodiscard]] virtual Result<void> send_event(std::string_view label, std::string_view event,
                                                std::string_view payload_json) = 0;

  // ---- System (optional desktop features: default bodies answer "not available") ----------------

  // Time since the last keyboard or pointer input, system-wide.
  [[nodiscard]] virtual Result<std::chrono::milliseconds> idle_time() const {
    return Error{"idle time not available"};
  }
  // Opens `url` with the system's default handler, detached from the shell.
  [[nodiscard]] virtual Result<void> open_url(const std::string& url) {
    (void)url;
    return Error{"no opener available"};
  }

  // ---- Desktop integration: menu bar, tray, notifications, time ---------------------------------

  // Installs the application menu bar, shared by every window; the accelerators of its command items
  // work in every window. Choosing a command item of any menu calls host.on_menu_event(id).
  [[nodiscard]] virtual Result<void> set_menu_bar(const MenuBar& menu_bar) {
    (void)menu_bar;
    return Error{"no menu bar available"};
  }
  // Enables or disables the menu-bar command item `id`.
  [[nodiscard]] virtual Result<void> set_menu_item_enabled(std::string_view id, bool enabled) {
    (void)id, (void)enabled;
    return Error{"no menu bar available"};
  }
  // Creates the tray icon; its pointer events go to host.on_tray_click(config.id, click).
  [[nodiscard]] virtual Result<void> create_tray(const TrayConfig& config) {
    (void)config;
    return Error{"no tray available"};
  }
  [[nodiscard]] virtual bool has_tray(std::string_view id) const {
    (void)id;
    return false;
  }
  [[nodiscard]] virtual Result<void> set_tray_title(std::string_view id, const std::string& title) {
    (void)id, (void)title;
    return Error{"no tray available"};
  }
  [[nodiscard]] virtual Result<void> set_tray_tooltip(std::string_view id, const std::string& tooltip) {
    (void)id, (void)tooltip;
    return Error{"no tray available"};
  }
  [[nodiscard]] virtual Result<void> set_tray_menu(std::string_view id, const Menu& menu) {
    (void)id, (void)menu;
    return Error{"no tray available"};
  }
  // Whether the system's notification service can be reached.
  [[nodiscard]] virtual Result<bool> notifications_available() { return false; }
  // Posts a system notification.
  [[nodiscard]] virtual Result<void> show_notification(const std::string& title, const std::string& body) {
    (void)title, (void)body;
    return Error{"no notification service available"};
  }
  // Any thread: ends the event loop and starts the application again once this process has ended.
  [[nodiscard]] virtual Result<void> restart() { return Error{"restart not available"}; }
  // Any thread: the wall clock and delayed work (tests swap in a fake).
  [[nodiscard]] virtual Clock& clock() { return system_clock_; }
  [[nodiscard]] virtual Scheduler& scheduler() { return thread_scheduler_; }

 private:
  SystemClock system_clock_;
  ThreadScheduler thread_scheduler_;
};

}  // namespace zobrin::platform
