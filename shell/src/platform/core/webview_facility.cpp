// The webview facility: every window holds one web view, labelled like its window.
#include "platform/core/command_table.h"
#include "platform/core/core_facilities.h"
#include "platform/core/geometry_json.h"

namespace zobrin::platform {

namespace {

// Lists one entry per window. Both "label" and "windowLabel" hold the window's label, because each
// window holds exactly one web view.
Result<Json> all_webviews(const App& app, const Invocation&) {
  Json list = Json::array();
  for (const auto& window : app.windows()) list.push_back(Json{{"label", window.label()}, {"windowLabel", window.label()}});
  return list;
}

// target_window picks the window the call names. Errors from that lookup or from the toggle are
// passed back; success answers null.
Result<Json> toggle_devtools(const App& app, const Invocation& call) {
  auto window = target_window(app, call);
  if (!window) return window.error();
  if (auto toggled = window.value().toggle_devtools(); !toggled) return toggled.error();
  return Json(nullptr);
}

}  // namespace

// Web view position and size are read from the window's state, like the window facility's queries.
Facility webview_facility() {
  return table_facility(
      "webview", {
                     {"get_all_webviews", &all_webviews},
                     {"webview_position", read_window_state([](const WindowState& s) { return to_json(s.webview_position); })},
                     {"webview_size", read_window_state([](const WindowState& s) { return to_json(s.webview_size); })},
                     {"internal_toggle_devtools", &toggle_devtools},
                 });
}

}  // namespace zobrin::platform
