#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "desktop/desktop.h"

namespace zobrin::desktop {
namespace {

// The menu commands a launcher's desktop actions may ask for: they keep a desktop without any tray
// usable (New Session, Stop Session, Add to Plate, Quit).
constexpr std::array<std::string_view, 4> kLauncherItems{"start-session", "stop-session", "add-plate", "quit"};

void on_relaunch(const platform::App& app, const std::string& item_id) {
  if (item_id.empty()) {
    show_main_window(app);  // launching a running single-instance application brings it back
    return;
  }
  if (std::find(kLauncherItems.begin(), kLauncherItems.end(), item_id) != kLauncherItems.end()) {
    handle_menu_event(app, item_id);
  }
}

}  // namespace

void register_relaunch(const platform::App& app) { app.on_relaunch(&on_relaunch); }

}  // namespace zobrin::desktop
