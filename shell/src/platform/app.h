// The window-shell layer as the shell's own code sees it: the application handle App, its windows,
// the Builder that assembles it, facilities and the command channel's invocations.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/context.h"
#include "platform/resources.h"
#include "platform/responder.h"
#include "platform/result.h"
#include "platform/tray.h"
#include "platform/types.h"

namespace zobrin::platform {

class App;
class Backend;
class Window;

namespace detail {
class Core;
// Prints "zobrin: <message>" to standard error and aborts. For programming errors only.
[[noreturn]] void fatal(std::string_view message);
std::string type_name(const std::type_info& type);
}  // namespace detail

// One command-channel message as a handler sees it.
struct Invocation {
  std::string command;       // the shell's own commands: the full name; facilities: the part after "|"
  std::string window_label;  // calling window
  std::string origin;        // calling page's origin
  std::string raw_args;      // the arguments as sent (JSON text), for decoders that must see every key
  Json args;                 // the same, parsed (an object; of duplicate keys the last one wins)
  Responder responder;       // answer exactly once, from any thread
};

// Takes the command and answers it (true), or does not know it (false: the channel answers "not found").
using CommandHandler = std::function<bool(const App& app, Invocation& invocation)>;

// Facility commands are named kFacilityCommandPrefix + facility name + "|" + command.
inline constexpr std::string_view kFacilityCommandPrefix = "plugin:";

// A plug-in unit of the shell: its commands are "plugin:" + name + "|" + command.
struct Facility {
  std::string name;
  // Runs once while the application is built, in registration order, with the facility's
  // configuration section (null when it has none). An error aborts start-up.
  std::function<Result<void>(const App& app, const Json& config)> init;
  CommandHandler handler;
  // Script that every page runs after the bridge object exists and before its own scripts ("" for none).
  std::string page_script;
};

// Builds a facility. An invalid name (empty, or other than lower-case letters, digits and "-") is a
// programming error and aborts.
[[nodiscard]] Facility make_facility(std::string name, std::function<Result<void>(const App&, const Json&)> init,
                                     CommandHandler handler);

// The running application. Cheap to copy; background threads keep their own copy.
class App {
 public:
  // ---- Windows (main thread) ----
  [[nodiscard]] std::optional<Window> window(std::string_view label) const;
  [[nodiscard]] std::vector<Window> windows() const;
  // Creates a window at run time. A relative config.url is resolved against the application's own
  // content; the bridge object is injected as in every window. Fails if the label is taken.
  [[nodiscard]] Result<Window> create_window(WindowConfig config) const;

  // ---- Events (any thread) ----
  // Sends a shell event to every window.
  void emit(std::string_view event, const Json& payload) const;
  // Sends a shell event to every window; while no page has listened for `event` yet (at start-up the
  // pages are still loading), holds it instead and sends it, in order, when a page starts listening.
  void emit_when_heard(std::string_view event, const Json& payload) const;
  // A page has started listening for `event` (its bridge reports the first listener of each event).
  void page_listens(std::string_view event) const;
  // Sends a shell event to the window `label` only. Main thread.
  [[nodiscard]] Result<void> emit_to(std::string_view label, std::string_view event, const Json& payload) const;

  // ---- Objects that pages hold by resource id (any thread) ----
  [[nodiscard]] ResourceTable& resources() const;

  // ---- Managed state (any thread; the values carry their own locks) ----
  template <class T>
  [[nodiscard]] T& state() const {
    T* value = try_state<T>();
    if (value == nullptr) detail::fatal("state not managed: " + detail::type_name(typeid(T)));
    return *value;
  }
  template <class T>
  [[nodiscard]] T* try_state() const {
    return static_cast<T*>(find_state(std::type_index(typeid(T))));
  }

  // ---- Threads ----
  // Any thread: runs `task` on the main thread.
  void dispatch(std::function<void()> task) const;
  // Any thread: runs `task` on the asynchronous worker pool.
  void spawn(std::function<void()> task) const;
  [[nodiscard]] bool is_main_thread() const;

  // ---- Menus ----
  // Installs the application-wide menu handler: it receives the id of every chosen command item of
  // every menu of the application. Main thread; replaces any earlier handler.
  void on_menu_event(std::function<void(const App& app, const std::string& item_id)> handler) const;
  // Installs the handler of pointer events on tray icons. Main thread; replaces any earlier handler.
  void on_tray_click(std::function<void(const App& app, const std::string& tray_id, const TrayClick& click)> handler) const;
  // Installs the handler of addresses the system asks the application to open (a JSON array of
  // strings). Main thread; replaces any earlier handler.
  void on_urls_opened(std::function<void(const App& app, const std::string& urls_json)> handler) const;
  // Installs the handler of later launches of the program: `item_id` is "" for a plain launch, else the
  // menu command a launcher asked for. Main thread; replaces any earlier handler.
  void on_relaunch(std::function<void(const App& app, const std::string& item_id)> handler) const;

  // ---- Lifecycle ----
  // Runs the event loop until exit(); returns the exit status. Main thread, once.
  [[nodiscard]] Result<int> run() const;
  // Any thread: ends the event loop with `status`.
  void exit(int status) const;
  // Main thread, once the loop has ended (or instead of running it): forgets the hooks, handlers and
  // facilities and lets the backend drop queued work. Handlers and scheduled tasks may hold copies of
  // the handle; this ends those cycles so that the application is destroyed with its last handle.
  // The handle is inert afterwards.
  void shutdown() const;

  // ---- Configuration ----
  [[nodiscard]] const Context& context() const;

  // ---- Backend (for desktop-integration code that needs toolkit features beyond windows) ----
  [[nodiscard]] Backend& backend() const;

 private:
  friend class Builder;
  friend class Window;
  friend class detail::Core;
  explicit App(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}
  [[nodiscard]] void* find_state(std::type_index type) const;
  std::shared_ptr<detail::Core> core_;
};

// A window of the application, by label. Cheap to copy. Methods run on the main thread and fail with
// an error value elsewhere, or when the window no longer exists.
class Window {
 public:
  [[nodiscard]] const std::string& label() const { return label_; }
  [[nodiscard]] const App& app() const { return app_; }

  [[nodiscard]] Result<void> show() const;
  [[nodiscard]] Result<void> hide() const;
  [[nodiscard]] Result<void> unminimize() const;
  [[nodiscard]] Result<void> set_focus() const;
  [[nodiscard]] Result<void> set_always_on_top(bool on) const;
  [[nodiscard]] Result<void> set_visible_on_all_workspaces(bool on) const;
  [[nodiscard]] Result<void> set_size(Size size) const;
  [[nodiscard]] Result<void> center() const;
  [[nodiscard]] Result<void> set_decorations(bool on) const;
  [[nodiscard]] Result<bool> is_visible() const;
  [[nodiscard]] Result<bool> is_focused() const;
  [[nodiscard]] Result<std::string> title() const;
  [[nodiscard]] Result<WindowState> state() const;
  [[nodiscard]] Result<void> toggle_maximize() const;
  // Development builds only (Context::development).
  [[nodiscard]] Result<void> toggle_devtools() const;

 private:
  friend class App;
  friend class detail::Core;
  Window(App app, std::string label) : app_(std::move(app)), label_(std::move(label)) {}
  App app_;
  std::string label_;
};

// One registration the builder received, in order (for tests and diagnostics).
struct Registration {
  enum class Kind { kFacility, kState, kInvokeHandler, kSetupHook, kWindowEventHook };
  Kind kind;
  std::string name;  // facility name or managed type name; "" for hooks
  friend bool operator==(const Registration&, const Registration&) = default;
};

using SetupHook = std::function<Result<void>(const App& app)>;
using WindowEventHook = std::function<void(const Window& window, WindowEvent& event)>;

// Assembles the application. Facilities are initialised in the order they were registered.
class Builder {
 public:
  Builder();
  Builder(Builder&&) noexcept;
  Builder& operator=(Builder&&) noexcept;
  ~Builder();

  Builder& facility(Facility facility);
  // Registers a managed state constructed from `args`. Registering a type twice aborts.
  template <class T, class... Args>
  Builder& manage(Args&&... args) {
    add_state(std::type_index(typeid(T)), detail::type_name(typeid(T)),
              std::static_pointer_cast<void>(std::make_shared<T>(std::forward<Args>(args)...)));
    return *this;
  }
  Builder& invoke_handler(CommandHandler handler);
  // Runs on the main thread once the declared windows exist. An error aborts start-up.
  Builder& setup(SetupHook hook);
  Builder& on_window_event(WindowEventHook hook);

  [[nodiscard]] const std::vector<Registration>& registrations() const;

  // Initialises the backend and then the facilities, in registration order.
  [[nodiscard]] Result<App> build(Context context, std::unique_ptr<Backend> backend) &&;

 private:
  void add_state(std::type_index type, std::string name, std::shared_ptr<void> value);
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace zobrin::platform
