/*
 * Builds the facility from its name, an initialisation step that always succeeds, and the command
 * handler.
 */
#include "mobile/plugin.h"

#include "commands.h"

namespace zobrin::mobile {

platform::Facility init() {
  return platform::make_facility(
      kName, [](const platform::App&, const platform::Json&) { return platform::success(); }, &commands::handle);
}

}  // namespace zobrin::mobile
