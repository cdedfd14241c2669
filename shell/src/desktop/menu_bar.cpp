/*
 * Installs the application menu bar labelled with the version and switches the quick-escape item
 * on or off. The label is the parsed semantic version's text when the constant parses, otherwise
 * the constant as written.
 */
#include <string>

#include "desktop/app_menu.h"
#include "desktop/desktop.h"
#include "facilities/updater/semver.h"
#include "lib/context.h"

namespace zobrin::desktop {

platform::Result<void> build_app_menu_and_set(const platform::App& app) {
  const auto version = facilities::parse_semver(context::kVersion);
  const std::string version_text = version ? version->to_string() : std::string(context::kVersion);
  return app.backend().set_menu_bar(app_menu_bar(version_text));
}

void set_escape_enabled(const platform::App& app, bool enabled) {
  (void)app.backend().set_menu_item_enabled(kQuickEscapeId, enabled);  // errors are ignored
}

}  // namespace zobrin::desktop
