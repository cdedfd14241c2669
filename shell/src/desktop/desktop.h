// Desktop integration: menu bar, tray, quick panel, menu dispatch, idle watcher, deep links.
// The shell core calls these from its start-up hook, its commands and its window-event hook.
#pragma once

#include <string>
#include <string_view>

#include "platform/app.h"
#include "platform/backend.h"
#include "platform/result.h"

namespace zobrin::desktop {

// ---- Menu bar (menu_bar.cpp) ----
// Builds the application menu bar and installs it in place of the default one. Main thread.
[[nodiscard]] platform::Result<void> build_app_menu_and_set(const platform::App& app);
// Enables or disables the menu bar's `quick-escape` item. Main thread; errors are ignored.
void set_escape_enabled(const platform::App& app, bool enabled);

// ---- Tray (tray.cpp) ----
// Creates the tray icon "main" with the idle menu and installs the tray click handler. Main thread.
[[nodiscard]] platform::Result<void> build_tray(const platform::App& app);
// Redraws the tray from the current session state. Any thread (the tray work runs on the main
// thread); never called with a state lock held.
void refresh_tray(const platform::App& app);
// Starts the tray ticker: every 30 s it asks the page for its session state and redraws the time.
void spawn_tray_ticker(platform::App app);

// ---- Quick panel and main window (quick_panel.cpp) ----
// Stores `mode`, enables Escape, and shows the quick panel (creating it on first use). Main thread.
void show_quick_panel(const platform::App& app, const std::string& mode);
// Hides the quick-capture panel if it exists and disables Escape. Main thread.
void hide_quick_panel(const platform::App& app);
// Shows, unminimises and focuses the main window if it exists. Main thread.
void show_main_window(const platform::App& app);

// ---- Dispatch (dispatch.cpp) ----
// Runs the menu command `id` (menu bar, tray menu). Main thread.
void handle_menu_event(const platform::App& app, std::string_view id);

// ---- Idle watcher (idle_watcher.cpp) ----
// Starts the idle watcher: every 15 s it samples the idle time and reports crossings of 300 s.
void spawn_idle_watcher(platform::App app);

// ---- Deep links (deep_links.cpp) ----
// Attaches the handler of opened zobrin addresses.
void register_deep_links(platform::App app);

// ---- Later launches (relaunch.cpp) ----
// A launch without arguments shows the main window; a launcher's desktop action runs its menu command
// (start-session, stop-session, add-plate or quit; any other id is ignored).
void register_relaunch(const platform::App& app);

}  // namespace zobrin::desktop
