#include <chrono>
#include <string>

#include "desktop/desktop.h"
#include "desktop/menu_dispatch_table.h"
#include "facilities/facilities.h"
#include "lib/build_config.h"

namespace zobrin::desktop {
namespace {

constexpr std::chrono::milliseconds kCheckUpdatesDelay{400};

// Shows the main window now; the page hears "zobrin://check-updates" 400 ms later, from another
// thread, so the UI thread never sleeps.
void signal_update_check(const platform::App& app) {
  show_main_window(app);
  app.backend().scheduler().after(kCheckUpdatesDelay, [app] { app.emit("zobrin://check-updates", nullptr); });
}

}  // namespace

void handle_menu_event(const platform::App& app, std::string_view id) {
  const auto action = menu_action_for(id);
  if (!action) return;
  using Kind = MenuAction::Kind;
  switch (action->kind) {
    case Kind::ShowMainWindow: show_main_window(app); break;
    case Kind::Quit: app.exit(0); break;
    case Kind::ShowQuickPanel: show_quick_panel(app, action->argument); break;
    case Kind::HideQuickPanel: hide_quick_panel(app); break;
    case Kind::CheckUpdates: signal_update_check(app); break;
    case Kind::OpenHelpPage:
      (void)facilities::open_url(app, std::string(build::kWebSiteOrigin) + action->argument);  // errors ignored
      break;
  }
}

}  // namespace zobrin::desktop
