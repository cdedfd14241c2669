// The window facility: the read-only queries every window may make, maximize toggling, and set_size,
// which resizes the calling window only.
#include <cmath>
#include <optional>

#include "platform/args.h"
#include "platform/backend.h"
#include "platform/core/command_table.h"
#include "platform/core/core_facilities.h"
#include "platform/core/geometry_json.h"

namespace zobrin::platform {

namespace {

// Largest edge a page may ask for, in logical pixels: far beyond any screen, small enough to be sane.
constexpr double kMaxEdge = 16384;

// "activity_name" and "scene_identifier" always fail, with an error that names the command.
Result<Json> not_on_this_platform(const App&, const Invocation& call) {
  return Error{"window " + call.command + " is not available on this platform"};
}

// Finds the first monitor whose half-open rectangle holds the point. With a 1920×1080 monitor at
// (0,0), x=1920 falls outside it. A point on no monitor gives null.
Json monitor_or_null(const std::vector<Monitor>& monitors, Position point) {
  for (const auto& monitor : monitors) {
    if (point.x >= monitor.position.x && point.x < monitor.position.x + monitor.size.width &&
        point.y >= monitor.position.y && point.y < monitor.position.y + monitor.size.height) {
      return to_json(monitor);
    }
  }
  return nullptr;
}

// Each monitor is serialized in the order the backend reports; a backend error is passed back.
Result<Json> available_monitors(const App& app, const Invocation&) {
  auto monitors = app.backend().monitors();
  if (!monitors) return monitors.error();
  Json list = Json::array();
  for (const auto& monitor : monitors.value()) list.push_back(to_json(monitor));
  return list;
}

// Returns the first monitor flagged primary, or null when none is.
Result<Json> primary_monitor(const App& app, const Invocation&) {
  auto monitors = app.backend().monitors();
  if (!monitors) return monitors.error();
  for (const auto& monitor : monitors.value()) {
    if (monitor.primary) return to_json(monitor);
  }
  return Json(nullptr);
}

// The monitor under the window's centre.
Result<Json> current_monitor(const App& app, const Invocation& call) {
  // The window's state is read before the monitors, and both must succeed. The centre uses integer
  // halves: outer position (100,50) with size 801×600 gives (500,350). A centre outside every
  // monitor gives null.
  auto window = target_window(app, call);
  if (!window) return window.error();
  auto state = window.value().state();
  if (!state) return state.error();
  auto monitors = app.backend().monitors();
  if (!monitors) return monitors.error();
  const WindowState& s = state.value();
  return monitor_or_null(monitors.value(),
                         {s.outer_position.x + s.outer_size.width / 2, s.outer_position.y + s.outer_size.height / 2});
}

Result<Json> monitor_from_point(const App& app, const Invocation& call) {
  // Coordinates are floored rather than truncated, so x=-0.5 becomes -1 and finds a monitor to the
  // left of the origin.
  auto x = args::required_f64(call.args, call.command, "x");
  if (!x) return x.error();
  auto y = args::required_f64(call.args, call.command, "y");
  if (!y) return y.error();
  auto monitors = app.backend().monitors();
  if (!monitors) return monitors.error();
  return monitor_or_null(monitors.value(),
                         {static_cast<int>(std::floor(x.value())), static_cast<int>(std::floor(y.value()))});
}

Result<Json> cursor_position(const App& app, const Invocation&) {
  auto position = app.backend().cursor_position();
  if (!position) return position.error();
  return to_json(position.value());
}

// Only labels are listed here, unlike the webview list, whose entries are objects.
Result<Json> all_windows(const App& app, const Invocation&) {
  Json labels = Json::array();
  for (const auto& window : app.windows()) labels.push_back(window.label());
  return labels;
}

// Both the maximizable and resizable flags are checked before toggling. If either is off, the
// answer is null, not an error.
Result<Json> toggle_maximize(const App& app, const Invocation& call) {
  auto window = target_window(app, call);
  if (!window) return window.error();
  auto state = window.value().state();
  if (!state) return state.error();
  // Like the title bar's button: nothing happens where maximizing is not offered.
  if (!state.value().maximizable || !state.value().resizable) return Json(nullptr);
  if (auto toggled = window.value().toggle_maximize(); !toggled) return toggled.error();
  return Json(nullptr);
}

// {"type": "Logical" | "Physical", "width", "height"} → logical pixels.
Result<Size> logical_size(const Json& value, const std::string& command, double scale_factor) {
  // "Physical" sizes are divided by the scale factor and both kinds are rounded up. For example,
  // Physical 1001×700 at scale 2 gives 501×350, and Logical 0.2 becomes 1. Fields are read from
  // `value`, so their errors name the command.
  if (!value.is_object()) return Error{args::invalid(command, "value", args::invalid_type(value, "a size"))};
  auto type = args::required_string(value, command, "type");
  if (!type) return type.error();
  if (type.value() != "Logical" && type.value() != "Physical") {
    return Error{args::invalid(command, "value", "unknown size type \"" + type.value() + "\", expected Logical or Physical")};
  }
  auto width = args::required_f64(value, command, "width");
  if (!width) return width.error();
  auto height = args::required_f64(value, command, "height");
  if (!height) return height.error();
  const double divisor = type.value() == "Physical" ? scale_factor : 1.0;
  const double w = std::ceil(width.value() / divisor);
  const double h = std::ceil(height.value() / divisor);
  // The negated test also rejects NaN, which fails every comparison. A scale factor of 0 gives
  // infinity, which the upper bound rejects.
  if (!(w >= 1 && w <= kMaxEdge && h >= 1 && h <= kMaxEdge)) {
    return Error{args::invalid(command, "value", "a window size must be between 1 and 16384 logical pixels")};
  }
  return Size{static_cast<int>(w), static_cast<int>(h)};
}

// A page resizes its own window only: the permission to resize is granted per window.
Result<Json> set_size(const App& app, const Invocation& call) {
  // The window is checked against the caller's own label before "value" or the state is read, so a
  // page cannot resize another window.
  auto window = target_window(app, call);
  if (!window) return window.error();
  if (window.value().label() != call.window_label) return Error{"a window may resize only itself"};
  const auto value = call.args.find("value");
  if (value == call.args.end()) return Error{args::missing_key(call.command, "value")};
  // The state is read only to get the scale factor that "Physical" sizes need.
  auto state = window.value().state();
  if (!state) return state.error();
  auto size = logical_size(*value, call.command, state.value().scale_factor);
  if (!size) return size.error();
  if (auto resized = window.value().set_size(size.value()); !resized) return resized.error();
  return Json(nullptr);
}

}  // namespace

// Most commands here read one field of the target window's state through read_window_state;
// "theme" answers null when no theme is set.
Facility window_facility() {
  return table_facility(
      "window",
      {
          {"activity_name", &not_on_this_platform},
          {"scene_identifier", &not_on_this_platform},
          {"available_monitors", &available_monitors},
          {"current_monitor", &current_monitor},
          {"primary_monitor", &primary_monitor},
          {"monitor_from_point", &monitor_from_point},
          {"cursor_position", &cursor_position},
          {"get_all_windows", &all_windows},
          {"inner_position", read_window_state([](const WindowState& s) { return to_json(s.inner_position); })},
          {"outer_position", read_window_state([](const WindowState& s) { return to_json(s.outer_position); })},
          {"inner_size", read_window_state([](const WindowState& s) { return to_json(s.inner_size); })},
          {"outer_size", read_window_state([](const WindowState& s) { return to_json(s.outer_size); })},
          {"scale_factor", read_window_state([](const WindowState& s) { return Json(s.scale_factor); })},
          {"is_always_on_top", read_window_state([](const WindowState& s) { return Json(s.always_on_top); })},
          {"is_closable", read_window_state([](const WindowState& s) { return Json(s.closable); })},
          {"is_decorated", read_window_state([](const WindowState& s) { return Json(s.decorated); })},
          {"is_enabled", read_window_state([](const WindowState& s) { return Json(s.enabled); })},
          {"is_focused", read_window_state([](const WindowState& s) { return Json(s.focused); })},
          {"is_fullscreen", read_window_state([](const WindowState& s) { return Json(s.fullscreen); })},
          {"is_maximizable", read_window_state([](const WindowState& s) { return Json(s.maximizable); })},
          {"is_maximized", read_window_state([](const WindowState& s) { return Json(s.maximized); })},
          {"is_minimizable", read_window_state([](const WindowState& s) { return Json(s.minimizable); })},
          {"is_minimized", read_window_state([](const WindowState& s) { return Json(s.minimized); })},
          {"is_resizable", read_window_state([](const WindowState& s) { return Json(s.resizable); })},
          {"is_visible", read_window_state([](const WindowState& s) { return Json(s.visible); })},
          {"theme", read_window_state([](const WindowState& s) { return s.theme ? Json(*s.theme) : Json(nullptr); })},
          {"title", read_window_state([](const WindowState& s) { return Json(s.title); })},
          {"internal_toggle_maximize", &toggle_maximize},
          {"set_size", &set_size},
      });
}

}  // namespace zobrin::platform
