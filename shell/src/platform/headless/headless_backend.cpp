/*
 * Stands in for a desktop backend in tests: windows, trays, events and opened URLs are recorded in
 * maps, lists and a log instead of being shown, and the test drives the shell through send,
 * invoke, navigate and the like. Work posted with dispatch queues in tasks_ under mutex_; run and
 * pump_until drain that queue and sleep on posted_ until more arrives, exit is requested or a
 * deadline passes. Each invocation gets a shared PendingCall whose reply lambda marks it done, and
 * invoke pumps the queue until then.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <utility>

#include "platform/bridge.h"
#include "platform/text.h"

namespace zobrin::platform::headless {

namespace {
// The page side of this backend is the driver, so the bridge's transport is never run.
constexpr std::string_view kTransport = "function () { return Promise.reject('headless backend'); }";
}  // namespace

// Records the constructing thread as main until run takes over.
HeadlessBackend::HeadlessBackend() : main_thread_(std::this_thread::get_id()) {}

Result<void> HeadlessBackend::init(BackendHost& host, const BackendOptions& options) {
  // Fails without a content scheme, before storing the host; app_origin is built from that scheme.
  if (options.scheme.empty()) return Error{"no content scheme"};
  host_ = &host;
  options_ = options;
  log_.push_back("init " + options.app_id);
  return success();
}

Result<int> HeadlessBackend::run() {
  // The thread that calls run becomes the main thread for is_main_thread.
  main_thread_ = std::this_thread::get_id();
  start();
  for (;;) {
    pump();
    std::unique_lock lock(mutex_);
    // After each pump, sleeps until a task or an exit request arrives; once an exit status is set,
    // run returns it without pumping again.
    posted_.wait(lock, [&] { return exit_status_.has_value() || !tasks_.empty(); });
    if (exit_status_) return *exit_status_;
  }
}

void HeadlessBackend::exit(int status) {
  {
    std::lock_guard lock(mutex_);
    // Only the first exit status is kept; later calls just wake the waiters.
    if (!exit_status_) exit_status_ = status;
  }
  posted_.notify_all();
}

void HeadlessBackend::dispatch(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

void HeadlessBackend::shutdown() {
  // Queued tasks and timers are destroyed outside the lock, before the base shutdown.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
  }
  time_.cancel_all();
  Backend::shutdown();
}

bool HeadlessBackend::is_main_thread() const { return std::this_thread::get_id() == main_thread_; }

Result<void> HeadlessBackend::create_window(const WindowConfig& config) {
  // Labels are unique; a second window with the same label is refused and not logged.
  if (windows_.contains(config.label)) return Error{"window " + config.label + " exists"};
  WindowRecord record;
  record.config = config;
  record.bridge_script = bridge_script(config.label, kTransport);
  record.visible = config.visible;
  // A window starts focused only when it is also visible.
  record.focused = config.visible && config.focused;
  record.always_on_top = config.always_on_top;
  record.visible_on_all_workspaces = config.visible_on_all_workspaces;
  record.decorations = config.decorations;
  record.size = config.size;
  // centered counts center requests, starting at 1 when the config centres the window.
  record.centered = config.center ? 1 : 0;
  windows_.emplace(config.label, std::move(record));
  // window_order_ keeps creation order for window_labels and for broadcast targets.
  window_order_.push_back(config.label);
  log_.push_back("create " + config.label);
  return success();
}

bool HeadlessBackend::has_window(std::string_view label) const { return windows_.find(label) != windows_.end(); }

std::vector<std::string> HeadlessBackend::window_labels() const { return window_order_; }

WindowRecord* HeadlessBackend::find(std::string_view label) {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : &found->second;
}

const WindowRecord* HeadlessBackend::window(std::string_view label) const {
  auto found = windows_.find(label);
  return found == windows_.end() ? nullptr : &found->second;
}

// Every window edit goes through here: logged as "<what> <label>" even for an unknown label, then
// applied or refused with an error.
Result<void> HeadlessBackend::change(std::string_view label, std::string_view what,
                                     const std::function<void(WindowRecord&)>& edit) {
  log_.push_back(std::string(what) + " " + std::string(label));
  WindowRecord* record = find(label);
  if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
  edit(*record);
  return success();
}

Result<void> HeadlessBackend::show_window(std::string_view label) {
  return change(label, "show", [](WindowRecord& w) { w.visible = true; });
}
Result<void> HeadlessBackend::hide_window(std::string_view label) {
  return change(label, "hide", [](WindowRecord& w) {
    w.visible = false;
    w.focused = false;
  });
}
Result<void> HeadlessBackend::unminimize_window(std::string_view label) {
  return change(label, "unminimize", [](WindowRecord& w) { w.minimized = false; });
}
Result<void> HeadlessBackend::focus_window(std::string_view label) {
  // Focus is exclusive: all other windows lose it first, even if the label turns out not to exist.
  for (auto& [name, record] : windows_) {
    if (name != label) record.focused = false;
  }
  // A hidden window cannot take focus.
  return change(label, "focus", [](WindowRecord& w) { w.focused = w.visible; });
}
Result<void> HeadlessBackend::set_always_on_top(std::string_view label, bool on) {
  return change(label, on ? "always-on-top" : "not-always-on-top", [on](WindowRecord& w) { w.always_on_top = on; });
}
Result<void> HeadlessBackend::set_visible_on_all_workspaces(std::string_view label, bool on) {
  return change(label, on ? "all-workspaces" : "one-workspace",
                [on](WindowRecord& w) { w.visible_on_all_workspaces = on; });
}
Result<void> HeadlessBackend::set_size(std::string_view label, Size size) {
  // Logged with the size, e.g. "size 800x600 main".
  return change(label, "size " + std::to_string(size.width) + "x" + std::to_string(size.height),
                [size](WindowRecord& w) { w.size = size; });
}
Result<void> HeadlessBackend::center_window(std::string_view label) {
  return change(label, "center", [](WindowRecord& w) { ++w.centered; });
}
Result<void> HeadlessBackend::set_decorations(std::string_view label, bool on) {
  return change(label, on ? "decorations" : "no-decorations", [on](WindowRecord& w) { w.decorations = on; });
}
Result<bool> HeadlessBackend::is_visible(std::string_view label) const {
  const WindowRecord* record = window(label);
  if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
  return record->visible;
}
Result<bool> HeadlessBackend::is_focused(std::string_view label) const {
  const WindowRecord* record = window(label);
  if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
  return record->focused;
}
Result<std::string> HeadlessBackend::title(std::string_view label) const {
  const WindowRecord* record = window(label);
  if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
  return record->config.title;
}

Result<WindowState> HeadlessBackend::window_state(std::string_view label) const {
  const WindowRecord* record = window(label);
  if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
  // Logical values times the scale factor, truncated: 101 at a factor of 1.5 gives 151.
  const auto physical = [this](int logical) { return static_cast<int>(logical * scale_factor_); };
  WindowState state;
  // Inner and outer geometry are the same, since no frame is modelled.
  state.inner_position = state.outer_position = {physical(record->position.x), physical(record->position.y)};
  state.inner_size = state.outer_size = state.webview_size = {physical(record->size.width), physical(record->size.height)};
  state.scale_factor = scale_factor_;
  state.visible = record->visible;
  state.focused = record->focused;
  state.minimized = record->minimized;
  state.maximized = record->maximized;
  state.fullscreen = record->config.fullscreen;
  state.decorated = record->decorations;
  state.resizable = record->config.resizable;
  state.maximizable = record->config.maximizable;
  state.minimizable = record->config.minimizable;
  state.closable = record->config.closable;
  state.always_on_top = record->always_on_top;
  state.title = record->config.title;
  state.theme = theme_;
  return state;
}
Result<void> HeadlessBackend::toggle_maximize(std::string_view label) {
  return change(label, "toggle-maximize", [](WindowRecord& w) { w.maximized = !w.maximized; });
}
Result<void> HeadlessBackend::toggle_devtools(std::string_view label) {
  return change(label, "toggle-devtools", [](WindowRecord& w) { w.devtools_open = !w.devtools_open; });
}
Result<std::vector<Monitor>> HeadlessBackend::monitors() const { return monitors_; }
Result<Position> HeadlessBackend::cursor_position() const { return cursor_; }

void HeadlessBackend::broadcast_event(std::string_view event, std::string_view payload_json) {
  log_.push_back("event " + std::string(event));
  // A broadcast records every window label existing at that moment as its targets.
  EmittedEvent emitted{std::string(event), Json::parse(payload_json, nullptr, false), window_order_};
  events_.push_back(std::move(emitted));
}

Result<void> HeadlessBackend::send_event(std::string_view label, std::string_view event, std::string_view payload_json) {
  if (!has_window(label)) return Error{"window " + std::string(label) + " does not exist"};
  log_.push_back("event " + std::string(event) + " to " + std::string(label));
  events_.push_back(EmittedEvent{std::string(event), Json::parse(payload_json, nullptr, false), {std::string(label)}});
  return success();
}

// Idle time and the open_url result are whatever the test set last.
Result<std::chrono::milliseconds> HeadlessBackend::idle_time() const { return idle_; }

Result<void> HeadlessBackend::open_url(const std::string& url) {
  log_.push_back("open " + url);
  // A URL is recorded as opened only when the configured result is success; the result is returned
  // either way.
  if (open_url_result_) opened_urls_.push_back(url);
  return open_url_result_;
}

// ---- Driver ----

void HeadlessBackend::start() { host_->on_ready(); }

// Runs queued tasks one at a time with the lock released, including tasks they queue themselves,
// and returns how many ran once the queue is empty.
std::size_t HeadlessBackend::pump() {
  std::size_t ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) return ran;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
    ++ran;
  }
}

bool HeadlessBackend::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pump();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    // Wakes when a task is posted; at the deadline done gets one last check.
    if (!posted_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return done();
  }
}

std::optional<int> HeadlessBackend::exit_status() const {
  std::lock_guard lock(mutex_);
  return exit_status_;
}

std::string HeadlessBackend::app_origin() const { return options_.scheme + "://localhost"; }

std::shared_ptr<const PendingCall> HeadlessBackend::send(const std::string& label, const std::string& command,
                                                         std::string args_json, std::optional<std::string> origin) {
  auto call = std::make_shared<PendingCall>();
  InvokeRequest request{command, std::move(args_json), label, origin.value_or(app_origin())};
  // The responder posts work through dispatch, and its reply lambda holds the PendingCall by
  // shared pointer, so a late reply still has a live target.
  Responder responder([this](std::function<void()> task) { dispatch(std::move(task)); },
                      [call](Reply reply) {
                        call->reply = std::move(reply);
                        call->done = true;
                      });
  host_->on_invoke(std::move(request), std::move(responder));
  return call;
}

Reply HeadlessBackend::invoke(const std::string& label, const std::string& command, const Json& args,
                              std::optional<std::string> origin) {
  return invoke_raw(label, command, json_text(args), std::move(origin));
}

Reply HeadlessBackend::invoke_raw(const std::string& label, const std::string& command, std::string args_json,
                                  std::optional<std::string> origin) {
  auto call = send(label, command, std::move(args_json), std::move(origin));
  // Pumps until the reply arrives or the timeout passes, then answers "no reply".
  if (!pump_until([&] { return call->done; })) return Reply{false, nullptr, "no reply"};
  return call->reply;
}

std::optional<Asset> HeadlessBackend::request_asset(std::string_view path) { return host_->on_asset_request(path); }

bool HeadlessBackend::navigate(const std::string& label, const std::string& url) {
  const bool allowed = host_->on_navigation(label, url);
  log_.push_back((allowed ? "navigate " : "refuse navigation ") + label + " " + url);
  // An allowed navigation updates the recorded URL only for a known window.
  if (allowed) {
    if (WindowRecord* record = find(label)) record->config.url = url;
  }
  return allowed;
}

bool HeadlessBackend::request_close(const std::string& label) {
  // Unknown labels return false without logging.
  if (find(label) == nullptr) return false;
  log_.push_back("close-requested " + label);
  auto event = WindowEvent::close_requested();
  host_->on_window_event(label, event);
  // A handler that prevents the close keeps the window; otherwise it leaves both the map and the
  // order before the destroyed event is sent.
  if (event.close_prevented()) return false;
  windows_.erase(windows_.find(label));
  window_order_.erase(std::remove(window_order_.begin(), window_order_.end(), label), window_order_.end());
  log_.push_back("destroyed " + label);
  auto destroyed = WindowEvent::destroyed();
  host_->on_window_event(label, destroyed);
  return true;
}

void HeadlessBackend::change_focus(const std::string& label, bool focused) {
  WindowRecord* record = find(label);
  if (record == nullptr) return;
  // Sets only this window's focus, unlike focus_window, and then tells the host.
  record->focused = focused;
  log_.push_back((focused ? "focus-gained " : "focus-lost ") + label);
  auto event = WindowEvent::focus_changed(focused);
  host_->on_window_event(label, event);
}

void HeadlessBackend::choose_menu_item(const std::string& item_id) {
  log_.push_back("menu " + item_id);
  host_->on_menu_event(item_id);
}

void HeadlessBackend::set_idle_time(Result<std::chrono::milliseconds> idle) { idle_ = std::move(idle); }

void HeadlessBackend::set_open_url_result(Result<void> result) { open_url_result_ = std::move(result); }

}  // namespace zobrin::platform::headless
