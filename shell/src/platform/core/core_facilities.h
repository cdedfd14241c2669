// The window shell's own facilities, present in every application before the ones it registers:
//   app        identity of the running application
//   event      events between pages
//   image      images held by resource id (PNG in, RGBA out)
//   path       path arithmetic and the well-known directories
//   resources  closing what pages hold by resource id
//   webview    the web views of the windows
//   window     the windows: size, position, state and screens
// Which window may call what is decided by the application's command policy, not here.
//
// Extending: add "<name>_facility.cpp" with a `Facility <name>_facility()` declared below, and list it
// in core_facilities(). Decode arguments with platform/args.h so that error texts stay uniform.
#pragma once

#include <vector>

#include "platform/app.h"

namespace zobrin::platform {

[[nodiscard]] std::vector<Facility> core_facilities();

[[nodiscard]] Facility app_facility();
[[nodiscard]] Facility event_facility();
[[nodiscard]] Facility image_facility();
[[nodiscard]] Facility path_facility();
[[nodiscard]] Facility resources_facility();
[[nodiscard]] Facility webview_facility();
[[nodiscard]] Facility window_facility();

}  // namespace zobrin::platform
