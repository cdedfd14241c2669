// The app facility: the running application's identity, as compiled into its context.
#include <cstdlib>

#include "platform/core/command_table.h"

namespace zobrin::platform {

namespace {

Result<Json> bundle_type(const App&, const Invocation&) {
  // An AppImage runtime announces itself; a program started from a build folder has no bundle.
  const char* appimage = std::getenv("APPIMAGE");
  if (appimage != nullptr && *appimage != '\0') return Json("AppImage");
  return Json(nullptr);
}

Result<Json> no_app_events(const App&, const Invocation&) {
  return Error{"application events are not sent on this platform"};
}

}  // namespace

Facility app_facility() {
  return table_facility(
      "app", {
                 {"version", [](const App& app, const Invocation&) -> Result<Json> { return Json(app.context().version); }},
                 {"name", [](const App& app, const Invocation&) -> Result<Json> { return Json(app.context().product_name); }},
                 {"identifier", [](const App& app, const Invocation&) -> Result<Json> { return Json(app.context().app_id); }},
                 {"shell_version", [](const App&, const Invocation&) -> Result<Json> { return Json(kWindowShellVersion); }},
                 {"supports_multiple_windows", [](const App&, const Invocation&) -> Result<Json> { return Json(true); }},
                 {"bundle_type", &bundle_type},
                 {"register_listener", &no_app_events},
                 {"remove_listener", &no_app_events},
             });
}

}  // namespace zobrin::platform
