#include "desktop/menu_dispatch_table.h"

#include <gtest/gtest.h>

#include <array>

namespace zobrin::desktop {
namespace {

using Kind = MenuAction::Kind;

TEST(MenuDispatchTable, MapsEveryIdToItsAction) {
  struct Case {
    const char* id;
    Kind kind;
    const char* argument;
  };
  constexpr std::array cases{
      Case{"open", Kind::ShowMainWindow, ""},
      Case{"quit", Kind::Quit, ""},
      Case{"add-plate", Kind::ShowQuickPanel, "add-plate"},
      Case{"start-session", Kind::ShowQuickPanel, "start-session"},
      Case{"change-session", Kind::ShowQuickPanel, "start-session"},
      Case{"stop-session", Kind::ShowQuickPanel, "stop-session"},
      Case{"quick-escape", Kind::HideQuickPanel, ""},
      Case{"check-updates", Kind::CheckUpdates, ""},
      Case{"help-docs", Kind::OpenHelpPage, "/docs/"},
      Case{"help-releases", Kind::OpenHelpPage, "/releases/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto action = menu_action_for(c.id);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->kind, c.kind);
    EXPECT_EQ(action->argument, c.argument);
  }
}

TEST(MenuDispatchTable, IgnoresOtherIds) {
  for (const char* id : {"current", "", "Open", "quit ", "start_session"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(menu_action_for(id).has_value());
  }
}

}  // namespace
}  // namespace zobrin::desktop
