/*
 * Maps menu item ids to actions with a fixed table, searched in order. The first row with an equal
 * id wins, and its argument is copied into the result.
 */
#include "desktop/menu_dispatch_table.h"

#include <array>
#include <utility>

namespace zobrin::desktop {
namespace {

struct Row {
  std::string_view id;
  MenuAction::Kind kind;
  std::string_view argument;
};

using Kind = MenuAction::Kind;
// Both change-session and start-session open the panel in the start-session mode. Rows with an
// empty argument leave MenuAction::argument empty.
constexpr std::array kTable{
    Row{"open", Kind::ShowMainWindow, ""},
    Row{"quit", Kind::Quit, ""},
    Row{"add-plate", Kind::ShowQuickPanel, "add-plate"},
    Row{"start-session", Kind::ShowQuickPanel, "start-session"},
    Row{"change-session", Kind::ShowQuickPanel, "start-session"},
    Row{"stop-session", Kind::ShowQuickPanel, "stop-session"},
    Row{"quick-escape", Kind::HideQuickPanel, ""},
    Row{"check-updates", Kind::CheckUpdates, ""},
    Row{"help-docs", Kind::OpenHelpPage, "/docs/"},
    Row{"help-releases", Kind::OpenHelpPage, "/releases/"},
};

}  // namespace

std::optional<MenuAction> menu_action_for(std::string_view id) {
  for (const Row& row : kTable) {
    if (row.id == id) return MenuAction{row.kind, std::string(row.argument)};
  }
  return std::nullopt;
}

}  // namespace zobrin::desktop
