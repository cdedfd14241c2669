// Desktop integration: menu bar, tray, quick panel, menu dispatch, idle watcher, deep links.
// The shell core calls these from its start-up hook, its commands and its window-event hook.
#pragma once

#include <string_view>

#include "platform/app.h"
#include "platform/result.h"

namespace zobrin::desktop {

// Builds the application menu bar and installs it in place of the default one.
[[nodiscard]] platform::Result<void> build_app_menu_and_set(const platform::App& app);
// Creates the tray icon with its menu and click handler.
[[nodiscard]] platform::Result<void> build_tray(const platform::App& app);
// Starts the idle watcher thread; it keeps its own copy of the handle.
void spawn_idle_watcher(platform::App app);
// Starts the tray ticker thread; it keeps its own copy of the handle.
void spawn_tray_ticker(platform::App app);
// Starts handling zobrin:// deep links.
void register_deep_links(platform::App app);
// Redraws the tray from the current session state. Main thread; never called with a state lock held.
void refresh_tray(const platform::App& app);
// Hides the quick-capture panel if it exists. Main thread.
void hide_quick_panel(const platform::App& app);
// Runs the menu command `id` (menu bar, tray menu). Main thread.
void handle_menu_event(const platform::App& app, std::string_view id);

}  // namespace zobrin::desktop
