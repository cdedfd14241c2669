/*
 * Runs the application object behind every handle. Builder gathers facilities, managed states and
 * hooks into Parts, and build moves them into a shared Core. Core is the backend's host: build
 * initialises the backend with it before running each facility's init in order, and from then on
 * the backend calls Core for readiness, commands, window events, assets, navigation, menus and
 * tray clicks. App and Window are cheap handles holding a shared_ptr to Core. Window methods check
 * the thread and that the window exists before forwarding to the backend. Events wait in a held
 * queue, guarded by heard_mutex, until a page reports its first listener. shutdown clears every
 * handler so handle copies held inside them no longer keep Core alive.
 */
#include "platform/app.h"

#include <cxxabi.h>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "platform/backend.h"
#include "platform/core/core_facilities.h"
#include "platform/origin.h"
#include "platform/text.h"
#include "platform/worker_pool.h"

namespace zobrin::platform {

namespace detail {

void fatal(std::string_view message) {
  // The explicit length lets a string_view that is not null-terminated print correctly.
  std::fprintf(stderr, "zobrin: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

std::string type_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, released with free by the unique_ptr; any nonzero
  // status falls back to the mangled name.
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

namespace {

// Accepts non-empty names made only of lower-case ASCII letters, digits and '-': "my-tool2"
// passes, "My_Tool" and "" fail.
bool valid_facility_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// Clamps hardware_concurrency into [2, 8]: an unknown count (0) gives 2, four cores give 4,
// sixteen give 8.
std::size_t worker_count() { return std::max(2U, std::min(8U, std::thread::hardware_concurrency())); }
}  // namespace

// The application behind every App copy. It is the backend's host; the backend lives as long as it.
class Core final : public BackendHost, public std::enable_shared_from_this<Core> {
 public:
  // Core must be owned by a shared_ptr, as build does with make_shared, because app() relies on
  // shared_from_this.
  Core(Context context, std::unique_ptr<Backend> backend) : context_(std::move(context)), backend_(std::move(backend)) {}
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  ~Core() = default;

  // Each call yields a new handle that shares ownership of this Core.
  App app() { return App(shared_from_this()); }
  const Context& context() const { return context_; }
  Backend& backend() const { return *backend_; }
  WorkerPool& pool() { return pool_; }
  ResourceTable& resources() { return resources_; }

  // The shell's own facilities come first, then registered ones in order; on_invoke searches them
  // in this order, and create_window appends their page scripts in the same order.
  std::vector<Facility> facilities;
  // Type-erased values keyed by their type; App::try_state casts the pointer back to the requested
  // type.
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;
  CommandHandler invoke_handler;
  SetupHook setup_hook;
  WindowEventHook window_event_hook;
  // Set only by fail_startup; App::run reports it instead of the loop's exit status.
  std::optional<Error> startup_error;
  std::function<void(const App&, const std::string&)> menu_handler;
  std::function<void(const App&, const std::string&, const TrayClick&)> tray_click_handler;
  std::function<void(const App&, const std::string&)> urls_opened_handler;
  std::function<void(const App&, const std::string&)> relaunch_handler;

  std::mutex heard_mutex;  // guards heard_events and held_events
  // The transparent comparator lets contains and emplace be called with a string_view without
  // building a string first.
  std::set<std::string, std::less<>> heard_events;
  // Events emitted before any page listened for them, kept in emit order.
  std::vector<std::pair<std::string, Json>> held_events;

  // The checks run in a fixed order: main thread, non-empty label, then unused label. A URL
  // without "://" is relative: a leading '/' is dropped and the rest is appended to
  // content_base(), so "/index.html" and "index.html" resolve the same. An absolute URL must have
  // the application's origin. Scripts end up ordered as the config's own, then the context's, then
  // each facility's non-empty page_script.
  Result<void> create_window(WindowConfig config) {
    if (!backend_->is_main_thread()) return Error{"windows are created on the main thread"};
    if (config.label.empty()) return Error{"a window needs a label"};
    if (backend_->has_window(config.label)) return Error{"a window labelled " + config.label + " already exists"};
    if (config.url.find("://") == std::string::npos) {
      config.url = context_.content_base() + (config.url.starts_with('/') ? config.url.substr(1) : config.url);
    } else if (origin_of(config.url) != context_.origin()) {
      return Error{"windows show only the application's own content"};
    }
    config.page_scripts.insert(config.page_scripts.end(), context_.page_scripts.begin(), context_.page_scripts.end());
    for (const auto& facility : facilities) {
      if (!facility.page_script.empty()) config.page_scripts.push_back(facility.page_script);
    }
    return backend_->create_window(config);
  }

  // The backend is shut down first. Clearing the handlers and facilities drops any App copies they
  // captured, which would otherwise keep a shared_ptr cycle to this Core alive.
  void shutdown() {
    backend_->shutdown();
    invoke_handler = nullptr;
    setup_hook = nullptr;
    window_event_hook = nullptr;
    menu_handler = nullptr;
    tray_click_handler = nullptr;
    urls_opened_handler = nullptr;
    relaunch_handler = nullptr;
    {
      // Taken because emit_when_heard may append from another thread.
      std::lock_guard lock(heard_mutex);
      held_events.clear();
    }
    facilities.clear();
    resources_.clear();
  }

  // ---- BackendHost ----

  void on_ready() override {
    // Creates the declared windows in Context order. The first failure ends start-up, and the
    // setup hook does not run. The setup hook therefore always sees every declared window.
    for (const auto& config : context_.windows) {
      if (auto created = create_window(config); !created) {
        fail_startup(Error{"could not create window " + config.label + ": " + created.error().message});
        return;
      }
    }
    if (setup_hook) {
      if (auto result = setup_hook(app()); !result) fail_startup(result.error());
    }
  }

  // The policy's refusal is checked before the arguments are parsed, so a refused command is
  // rejected whatever its arguments are.
  void on_invoke(InvokeRequest request, Responder responder) override {
    if (context_.policy.refuse) {
      if (auto refusal = context_.policy.refuse(request)) {
        responder.reject(std::move(*refusal));
        return;
      }
    }
    Json args = Json::object();
    // Empty argument text counts as an empty object. Parsing without exceptions yields a discarded
    // value on a syntax error. Valid JSON that is not an object, such as "[1,2]", is rejected as
    // well.
    if (!request.args_json.empty()) {
      args = Json::parse(request.args_json, nullptr, /*allow_exceptions=*/false);
      if (args.is_discarded() || !args.is_object()) {
        responder.reject("invalid args for command " + request.command + ": expected a JSON object");
        return;
      }
    }
    // request.command is copied, not moved, because it is still read below for routing and for the
    // not-found message.
    Invocation invocation{request.command, request.window_label, request.origin, std::move(request.args_json),
                          std::move(args), std::move(responder)};
    const App handle = app();
    const std::string_view name = request.command;
    // For example, "plugin:dialog|open" selects the facility "dialog" and hands it the command
    // "open". Prefixed commands never reach invoke_handler. A prefixed name without '|' is
    // answered as not found.
    if (name.starts_with(kFacilityCommandPrefix)) {
      const auto bar = name.find('|');
      if (bar != std::string_view::npos) {
        const auto facility_name = name.substr(kFacilityCommandPrefix.size(), bar - kFacilityCommandPrefix.size());
        invocation.command = std::string(name.substr(bar + 1));
        for (auto& facility : facilities) {
          // Stops at the first facility of that name whose handler accepts the command;
          // Builder::facility prevents duplicate registered names.
          if (facility.name == facility_name && facility.handler && facility.handler(handle, invocation)) return;
        }
      }
    } else if (invoke_handler && invoke_handler(handle, invocation)) {
      return;
    }
    // The responder now lives in the invocation, so the rejection goes through it. The policy's
    // not_found text is used when one is set, otherwise the default message.
    invocation.responder.reject(context_.policy.not_found ? context_.policy.not_found(request.command)
                                                          : "Command " + request.command + " not found");
  }

  void on_window_event(const std::string& label, WindowEvent& event) override {
    if (window_event_hook) {
      // Wraps the label in a Window handle so the hook can act on that window directly.
      window_event_hook(Window(app(), label), event);
    }
  }

  std::optional<Asset> on_asset_request(std::string_view path) override {
    // With no asset callback in the context, every request gets no asset.
    return context_.assets ? context_.assets(path) : std::nullopt;
  }

  // Only the application's own content, and the empty documents that frames start with, may load
  // in a window: a link to any other origin never replaces the application's content.
  bool on_navigation(const std::string& label, std::string_view url) override {
    (void)label;
    if (url == "about:blank" || url == "about:srcdoc") return true;
    // Compares whole origins, so a URL on another scheme, host or port is refused.
    return origin_of(url) == context_.origin();
  }

  void on_menu_event(const std::string& item_id) override {
    if (menu_handler) menu_handler(app(), item_id);
  }

  void on_tray_click(const std::string& tray_id, const TrayClick& click) override {
    if (tray_click_handler) tray_click_handler(app(), tray_id, click);
  }

  void on_urls_opened(const std::string& urls_json) override {
    if (urls_opened_handler) urls_opened_handler(app(), urls_json);
  }

  void on_relaunch(const std::string& item_id) override {
    if (relaunch_handler) relaunch_handler(app(), item_id);
  }

 private:
  // Exits the loop with status 1. App::run then returns the stored error rather than that status.
  void fail_startup(Error error) {
    startup_error = std::move(error);
    backend_->exit(1);
  }

  Context context_;
  std::unique_ptr<Backend> backend_;
  ResourceTable resources_;
  // Declared after the backend so that it is destroyed first: workers may still post replies.
  WorkerPool pool_{worker_count()};
};

}  // namespace detail

// Uses the same name rule as Builder::facility; a bad name aborts instead of returning an error.
// The page script starts empty.
Facility make_facility(std::string name, std::function<Result<void>(const App&, const Json&)> init,
                       CommandHandler handler) {
  if (!detail::valid_facility_name(name)) detail::fatal("invalid facility name \"" + name + "\"");
  return Facility{std::move(name), std::move(init), std::move(handler), {}};
}

// ---- Window ----

namespace {
// The return type follows the callback (Result<void>, Result<bool>, and so on), and an Error
// converts to each of them. The thread is checked before existence, so a handle to a closed window
// returns an error and never reaches the backend.
template <class Call>
auto on_window(const App& app, const std::string& label, Call call) -> decltype(call(app.backend())) {
  if (!app.is_main_thread()) return Error{"window " + label + ": not on the main thread"};
  if (!app.backend().has_window(label)) return Error{"window " + label + " does not exist"};
  return call(app.backend());
}
}  // namespace

Result<void> Window::show() const {
  return on_window(app_, label_, [&](Backend& b) { return b.show_window(label_); });
}
Result<void> Window::hide() const {
  return on_window(app_, label_, [&](Backend& b) { return b.hide_window(label_); });
}
Result<void> Window::unminimize() const {
  return on_window(app_, label_, [&](Backend& b) { return b.unminimize_window(label_); });
}
Result<void> Window::set_focus() const {
  return on_window(app_, label_, [&](Backend& b) { return b.focus_window(label_); });
}
Result<void> Window::set_always_on_top(bool on) const {
  return on_window(app_, label_, [&](Backend& b) { return b.set_always_on_top(label_, on); });
}
Result<void> Window::set_visible_on_all_workspaces(bool on) const {
  return on_window(app_, label_, [&](Backend& b) { return b.set_visible_on_all_workspaces(label_, on); });
}
Result<void> Window::set_size(Size size) const {
  // Validated before the thread check: a width or height of 0 is rejected even on another thread.
  if (size.width <= 0 || size.height <= 0) return Error{"window " + label_ + ": size must be positive"};
  return on_window(app_, label_, [&](Backend& b) { return b.set_size(label_, size); });
}
Result<void> Window::center() const {
  return on_window(app_, label_, [&](Backend& b) { return b.center_window(label_); });
}
Result<void> Window::set_decorations(bool on) const {
  return on_window(app_, label_, [&](Backend& b) { return b.set_decorations(label_, on); });
}
Result<bool> Window::is_visible() const {
  return on_window(app_, label_, [&](Backend& b) { return b.is_visible(label_); });
}
Result<bool> Window::is_focused() const {
  return on_window(app_, label_, [&](Backend& b) { return b.is_focused(label_); });
}
Result<std::string> Window::title() const {
  return on_window(app_, label_, [&](Backend& b) { return b.title(label_); });
}
Result<WindowState> Window::state() const {
  return on_window(app_, label_, [&](Backend& b) { return b.window_state(label_); });
}
Result<void> Window::toggle_maximize() const {
  return on_window(app_, label_, [&](Backend& b) { return b.toggle_maximize(label_); });
}
Result<void> Window::toggle_devtools() const {
  // The development flag is checked first, so a release build fails here whatever the thread or
  // window.
  if (!app_.context().development) return Error{"developer tools are available in development builds only"};
  return on_window(app_, label_, [&](Backend& b) { return b.toggle_devtools(label_); });
}

// ---- App ----

std::optional<Window> App::window(std::string_view label) const {
  // Checks the label at call time only. The handle can outlive the window, and its methods then
  // return an error.
  if (!core_->backend().has_window(label)) return std::nullopt;
  return Window(*this, std::string(label));
}

std::vector<Window> App::windows() const {
  std::vector<Window> result;
  // One handle per label the backend reports, in the backend's order.
  for (auto& label : core_->backend().window_labels()) result.push_back(Window(*this, std::move(label)));
  return result;
}

Result<Window> App::create_window(WindowConfig config) const {
  // Copied first because config is moved into Core::create_window, and the label is still needed
  // to build the handle.
  std::string label = config.label;
  if (auto created = core_->create_window(std::move(config)); !created) return created.error();
  return Window(*this, std::move(label));
}

void App::emit(std::string_view event, const Json& payload) const {
  // The payload is serialised once, on the calling thread.
  auto text = json_text(payload);
  if (is_main_thread()) {
    core_->backend().broadcast_event(event, text);
    return;
  }
  // The task captures core_ to keep Core alive until it runs, and owns copies of the name and text
  // because the caller's string_view may no longer be valid by then.
  core_->backend().dispatch([core = core_, name = std::string(event), text = std::move(text)] {
    core->backend().broadcast_event(name, text);
  });
}

Result<void> App::emit_to(std::string_view label, std::string_view event, const Json& payload) const {
  // Unlike emit, this does not hop to the main thread; off it, the call just fails.
  if (!is_main_thread()) return Error{"events to one window are sent on the main thread"};
  return core_->backend().send_event(label, event, json_text(payload));
}

void App::emit_when_heard(std::string_view event, const Json& payload) const {
  {
    std::lock_guard lock(core_->heard_mutex);
    // The check and the append happen under the same lock page_listens uses to drain the queue, so
    // an event cannot be held after its event was already drained. emit runs after the lock is
    // released.
    if (!core_->heard_events.contains(event)) {
      core_->held_events.emplace_back(std::string(event), payload);
      return;
    }
  }
  emit(event, payload);
}

void App::page_listens(std::string_view event) const {
  std::vector<Json> payloads;
  {
    std::lock_guard lock(core_->heard_mutex);
    // Only the first report for an event drains the queue: a later one finds the name already
    // present and returns.
    if (!core_->heard_events.emplace(event).second) return;
    auto& held = core_->held_events;
    // Removes only entries for this event and keeps their order. For example, held
    // [("a",1),("b",2),("a",3)] with event "a" yields payloads 1 then 3 and leaves [("b",2)].
    for (auto it = held.begin(); it != held.end();) {
      if (it->first == event) {
        payloads.push_back(std::move(it->second));
        it = held.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Emitted outside the lock, so broadcasting never runs while heard_mutex is held.
  for (const auto& payload : payloads) emit(event, payload);
}

ResourceTable& App::resources() const { return core_->resources(); }

void* App::find_state(std::type_index type) const {
  auto found = core_->states.find(type);
  // Returns null for an unmanaged type; App::state turns that into an abort.
  return found == core_->states.end() ? nullptr : found->second.get();
}

void App::dispatch(std::function<void()> task) const { core_->backend().dispatch(std::move(task)); }

void App::spawn(std::function<void()> task) const { core_->pool().spawn(std::move(task)); }

bool App::is_main_thread() const { return core_->backend().is_main_thread(); }

Result<int> App::run() const {
  auto status = core_->backend().run();
  // A start-up failure takes precedence over whatever status the loop returned.
  if (core_->startup_error) return *core_->startup_error;
  return status;
}

void App::on_menu_event(std::function<void(const App&, const std::string&)> handler) const {
  // Replaces any earlier handler. Core::shutdown clears it.
  core_->menu_handler = std::move(handler);
}

void App::on_tray_click(std::function<void(const App&, const std::string&, const TrayClick&)> handler) const {
  core_->tray_click_handler = std::move(handler);
}

void App::on_urls_opened(std::function<void(const App&, const std::string&)> handler) const {
  core_->urls_opened_handler = std::move(handler);
}

void App::on_relaunch(std::function<void(const App&, const std::string&)> handler) const {
  core_->relaunch_handler = std::move(handler);
}

void App::exit(int status) const { core_->backend().exit(status); }

void App::shutdown() const { core_->shutdown(); }

const Context& App::context() const { return core_->context(); }

Backend& App::backend() const { return core_->backend(); }

// ---- Builder ----

struct Builder::Parts {
  // Held behind a unique_ptr so that Builder can be moved cheaply and these fields are defined
  // only here.
  std::vector<Facility> facilities;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;
  CommandHandler invoke_handler;
  SetupHook setup_hook;
  WindowEventHook window_event_hook;
  std::vector<Registration> registrations;
};

Builder::Builder() : parts_(std::make_unique<Parts>()) {}
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;
Builder::~Builder() = default;

Builder& Builder::facility(Facility facility) {
  // Name errors and duplicate registered names abort here. A clash with the shell's own facilities
  // is reported by build as an error instead.
  if (!detail::valid_facility_name(facility.name)) detail::fatal("invalid facility name \"" + facility.name + "\"");
  for (const auto& known : parts_->facilities) {
    if (known.name == facility.name) detail::fatal("facility registered twice: " + facility.name);
  }
  parts_->registrations.push_back({Registration::Kind::kFacility, facility.name});
  parts_->facilities.push_back(std::move(facility));
  return *this;
}

void Builder::add_state(std::type_index type, std::string name, std::shared_ptr<void> value) {
  // name is the demangled type name, used only in the abort message and the registration record.
  if (parts_->states.contains(type)) detail::fatal("state registered twice: " + name);
  parts_->registrations.push_back({Registration::Kind::kState, std::move(name)});
  parts_->states.emplace(type, std::move(value));
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  // Every call is recorded, but a later handler replaces the earlier one; setup and
  // on_window_event behave the same way.
  parts_->registrations.push_back({Registration::Kind::kInvokeHandler, {}});
  parts_->invoke_handler = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  parts_->registrations.push_back({Registration::Kind::kSetupHook, {}});
  parts_->setup_hook = std::move(hook);
  return *this;
}

Builder& Builder::on_window_event(WindowEventHook hook) {
  parts_->registrations.push_back({Registration::Kind::kWindowEventHook, {}});
  parts_->window_event_hook = std::move(hook);
  return *this;
}

const std::vector<Registration>& Builder::registrations() const { return parts_->registrations; }

// Consumes the builder: its parts are moved into the new Core.
Result<App> Builder::build(Context context, std::unique_ptr<Backend> backend) && {
  if (!backend) return Error{"no window-shell backend"};
  // The options are copied out of context before context is moved into Core.
  BackendOptions options{context.app_id, context.product_name, context.scheme, context.icon_png, context.development};
  auto core = std::make_shared<detail::Core>(std::move(context), std::move(backend));
  // The window shell's own facilities come first; a registered facility may not reuse their names.
  core->facilities = core_facilities();
  for (auto& facility : parts_->facilities) {
    for (const auto& known : core->facilities) {
      // Returns before the backend is initialised, so no facility init runs.
      if (known.name == facility.name) return Error{"facility " + facility.name + " is one of the window shell's own"};
    }
  }
  std::move(parts_->facilities.begin(), parts_->facilities.end(), std::back_inserter(core->facilities));
  core->states = std::move(parts_->states);
  core->invoke_handler = std::move(parts_->invoke_handler);
  core->setup_hook = std::move(parts_->setup_hook);
  core->window_event_hook = std::move(parts_->window_event_hook);
  // The backend gets Core as its host before any facility init runs, so init functions can already
  // use the backend.
  if (auto ready = core->backend().init(*core, options); !ready) return ready.error();
  App app = core->app();
  for (const auto& facility : core->facilities) {
    if (!facility.init) continue;
    const auto& settings = core->context().facility_config;
    const auto section = settings.find(facility.name);
    // A facility without a section in facility_config receives a null Json. The first failing init
    // ends the build, and the facilities initialised before it are not undone.
    if (auto result = facility.init(app, section == settings.end() ? Json() : section->second); !result) {
      return Error{"facility " + facility.name + ": " + result.error().message};
    }
  }
  return app;
}

}  // namespace zobrin::platform
