// Filled in by desktop integration.
#include "desktop/desktop.h"

namespace zobrin::desktop {

// Each definition here has an empty body. The two that return a Result report success, so a caller
// checking them carries on.
platform::Result<void> build_app_menu_and_set(const platform::App&) { return platform::success(); }
platform::Result<void> build_tray(const platform::App&) { return platform::success(); }
void spawn_idle_watcher(platform::App) {}
void spawn_tray_ticker(platform::App) {}
void register_deep_links(platform::App) {}
void refresh_tray(const platform::App&) {}
void hide_quick_panel(const platform::App&) {}
void handle_menu_event(const platform::App&, std::string_view) {}

}  // namespace zobrin::desktop
