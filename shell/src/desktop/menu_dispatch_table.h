#pragma once
// What each menu item id asks the shell to do. Ids outside the table (including the tray's `current`
// line and the empty id) map to nothing.
#include <optional>
#include <string>
#include <string_view>

namespace zobrin::desktop {

struct MenuAction {
  enum class Kind { ShowMainWindow, Quit, ShowQuickPanel, HideQuickPanel, CheckUpdates, OpenHelpPage };
  Kind kind;
  std::string argument;  // ShowQuickPanel: the mode; OpenHelpPage: the web-site path
};

[[nodiscard]] std::optional<MenuAction> menu_action_for(std::string_view id);

}  // namespace zobrin::desktop
