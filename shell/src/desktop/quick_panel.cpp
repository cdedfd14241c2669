/*
 * Shows and hides the borderless quick-capture window and brings the main window forward.
 * show_quick_panel records the mode in QuickMode state when that state exists and enables the
 * escape menu item. It then either reuses the panel found by its label, passing it the mode
 * through an event, or creates the panel from quick_panel_config. hide_quick_panel hides the panel
 * if one exists and disables the escape item again.
 */
#include "desktop/desktop.h"
#include "desktop/diagnostics.h"
#include "lib/context.h"
#include "lib/session.h"

namespace zobrin::desktop {
namespace {

using context::kMainWindowLabel;
using context::kQuickWindowLabel;

// A small, frameless, transparent panel that floats above other windows on every workspace,
// centred and focused as soon as it is created.
platform::WindowConfig quick_panel_config() {
  platform::WindowConfig config;
  config.label = std::string(kQuickWindowLabel);
  config.url = "/quick";
  config.title = "Zobrin Quick Capture";
  config.size = {620, 168};
  config.resizable = false;
  config.decorations = false;
  config.transparent = true;
  config.shadow = false;
  config.always_on_top = true;
  config.visible_on_all_workspaces = true;
  config.center = true;
  config.visible = true;
  config.focused = true;
  return config;
}

}  // namespace

void show_quick_panel(const platform::App& app, const std::string& mode) {
  if (auto* quick_mode = app.try_state<QuickMode>()) quick_mode->set(mode);
  set_escape_enabled(app, true);

  // Each window request's failure is ignored and does not stop the following ones.
  if (const auto panel = app.window(kQuickWindowLabel)) {
    // An existing panel learns the new mode from this event; no such event is sent when the panel
    // is created below.
    app.emit("zobrin://quick-mode", mode);
    (void)panel->set_visible_on_all_workspaces(true);
    (void)panel->set_always_on_top(true);
    (void)panel->show();
    (void)panel->unminimize();
    (void)panel->set_focus();
    return;
  }
  auto created = app.create_window(quick_panel_config());
  if (!created) {
    // A creation failure goes only to the diagnostic sink, and the escape item stays enabled.
    report_error("failed to create quick panel: " + created.error().message);
    return;
  }
  (void)created.value().set_focus();
}

void hide_quick_panel(const platform::App& app) {
  if (const auto panel = app.window(kQuickWindowLabel)) (void)panel->hide();
  set_escape_enabled(app, false);
}

void show_main_window(const platform::App& app) {
  const auto main = app.window(kMainWindowLabel);
  if (!main) return;
  (void)main->show();
  (void)main->unminimize();
  (void)main->set_focus();
}

}  // namespace zobrin::desktop
