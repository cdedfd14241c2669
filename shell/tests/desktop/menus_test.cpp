#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/app_menu.h"
#include "desktop/tray_menu.h"

namespace zobrin::desktop {
namespace {

using platform::MenuEntry;
using platform::StandardItem;
using Kind = MenuEntry::Kind;

// One line per entry: "id|label|accelerator|enabled", "-" for separators, "std:N" for standard items.
std::vector<std::string> describe(const platform::Menu& menu) {
  std::vector<std::string> lines;
  for (const auto& entry : menu) {
    switch (entry.kind) {
      case Kind::Separator: lines.emplace_back("-"); break;
      case Kind::Standard: lines.push_back("std:" + std::to_string(static_cast<int>(entry.standard))); break;
      case Kind::Command:
        lines.push_back(entry.id + "|" + entry.label + "|" + entry.accelerator + "|" + (entry.enabled ? "on" : "off"));
        break;
    }
  }
  return lines;
}

std::string standard(StandardItem item) { return "std:" + std::to_string(static_cast<int>(item)); }

TEST(AppMenuBar, SevenSubmenusInOrder) {
  const auto bar = app_menu_bar("0.5.10");
  std::vector<std::string> titles;
  for (const auto& submenu : bar) titles.push_back(submenu.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Zobrin", "File", "Edit", "Session", "View", "Window", "Help"}));

  EXPECT_EQ(describe(bar[0].entries),
            (std::vector<std::string>{standard(StandardItem::About), "-", "check-updates|Check for Updates\u2026||on",
                                      "-", standard(StandardItem::Hide), standard(StandardItem::HideOthers),
                                      standard(StandardItem::ShowAll), "-", standard(StandardItem::Quit)}));
  EXPECT_EQ(describe(bar[1].entries), (std::vector<std::string>{standard(StandardItem::CloseWindow)}));
  EXPECT_EQ(describe(bar[2].entries),
            (std::vector<std::string>{standard(StandardItem::Undo), standard(StandardItem::Redo), "-",
                                      standard(StandardItem::Cut), standard(StandardItem::Copy),
                                      standard(StandardItem::Paste), standard(StandardItem::SelectAll)}));
  EXPECT_EQ(describe(bar[3].entries), (std::vector<std::string>{
                                          "start-session|Start Session\u2026|CmdOrCtrl+Shift+S|on",
                                          "stop-session|Stop Session\u2026||on",
                                          "-",
                                          "add-plate|Add to Plate\u2026|CmdOrCtrl+Shift+A|on",
                                          "-",
                                          "quick-escape|Close Quick Panel|Escape|off",
                                      }));
  EXPECT_EQ(describe(bar[4].entries), (std::vector<std::string>{standard(StandardItem::Fullscreen)}));
  EXPECT_EQ(describe(bar[5].entries),
            (std::vector<std::string>{standard(StandardItem::Minimize), standard(StandardItem::Zoom), "-",
                                      standard(StandardItem::CloseWindow)}));
  EXPECT_EQ(describe(bar[6].entries),
            (std::vector<std::string>{"help-docs|Zobrin Docs||on", "help-releases|Release Notes||on"}));
}

TEST(AppMenuBar, AboutCarriesNameAndVersionText) {
  const auto bar = app_menu_bar("1.2.3-beta.1+build.7");
  const MenuEntry& about = bar[0].entries[0];
  EXPECT_EQ(about.label, "About Zobrin");
  ASSERT_TRUE(about.about.has_value());
  EXPECT_EQ(about.about->name, "Zobrin");
  EXPECT_EQ(about.about->version, "1.2.3-beta.1+build.7");
}

TEST(TrayMenu, IdleMenu) {
  EXPECT_EQ(describe(tray_menu(SessionInfo{})),
            (std::vector<std::string>{"start-session|Start Session\u2026||on", "add-plate|Add to Plate\u2026||on", "-",
                                      "open|Open Zobrin||on", "check-updates|Check for Updates\u2026||on",
                                      "quit|Quit Zobrin||on"}));
  // A stopped session ignores its other fields.
  EXPECT_EQ(describe(tray_menu(SessionInfo{false, true, "Write", 5})), describe(tray_menu(SessionInfo{})));
}

TEST(TrayMenu, RunningMenuWithDisabledSessionLine) {
  const std::vector<std::string> expected{"current|\u25B6 Write the report||off",
                                          "stop-session|Stop Session\u2026||on",
                                          "change-session|Change Session\u2026||on",
                                          "add-plate|Add to Plate\u2026||on",
                                          "-",
                                          "open|Open Zobrin||on",
                                          "check-updates|Check for Updates\u2026||on",
                                          "quit|Quit Zobrin||on"};
  EXPECT_EQ(describe(tray_menu(SessionInfo{true, false, "Write the report", 1})), expected);
  auto paused = expected;
  paused[0] = "current|\u23F8 Write the report||off";
  EXPECT_EQ(describe(tray_menu(SessionInfo{true, true, "Write the report", std::nullopt})), paused);
}

}  // namespace
}  // namespace zobrin::desktop
