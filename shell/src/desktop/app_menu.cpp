/*
 * Describes the application menu bar as plain data: an ordered list of seven titled submenus whose
 * entries are standard items, separators and commands named by string ids. Only the About entry
 * depends on the argument: its label is replaced, and it carries the product name and the given
 * version text. The Escape entry under Session starts disabled and is found again through
 * kQuickEscapeId when it is enabled or disabled.
 */
#include "desktop/app_menu.h"

namespace zobrin::desktop {

using platform::MenuEntry;
using platform::StandardItem;

platform::MenuBar app_menu_bar(const std::string& version_text) {
  MenuEntry about = MenuEntry::standard_item(StandardItem::About);
  about.label = "About Zobrin";
  // The version text reaches the About panel unchanged; nothing here checks its format.
  about.about = platform::AboutMetadata{"Zobrin", version_text};

  // Submenus appear in this order. CloseWindow appears both under File and under Window, and only
  // Start Session and Add to Plate carry accelerators besides Escape.
  return {
      {"Zobrin",
       {about, MenuEntry::separator(), MenuEntry::command("check-updates", "Check for Updates\u2026"),
        MenuEntry::separator(), MenuEntry::standard_item(StandardItem::Hide),
        MenuEntry::standard_item(StandardItem::HideOthers), MenuEntry::standard_item(StandardItem::ShowAll),
        MenuEntry::separator(), MenuEntry::standard_item(StandardItem::Quit)}},
      {"File", {MenuEntry::standard_item(StandardItem::CloseWindow)}},
      {"Edit",
       {MenuEntry::standard_item(StandardItem::Undo), MenuEntry::standard_item(StandardItem::Redo),
        MenuEntry::separator(), MenuEntry::standard_item(StandardItem::Cut),
        MenuEntry::standard_item(StandardItem::Copy), MenuEntry::standard_item(StandardItem::Paste),
        MenuEntry::standard_item(StandardItem::SelectAll)}},
      {"Session",
       {MenuEntry::command("start-session", "Start Session\u2026", "CmdOrCtrl+Shift+S"),
        MenuEntry::command("stop-session", "Stop Session\u2026"), MenuEntry::separator(),
        MenuEntry::command("add-plate", "Add to Plate\u2026", "CmdOrCtrl+Shift+A"), MenuEntry::separator(),
        MenuEntry::command(kQuickEscapeId, "Close Quick Panel", "Escape", /*enabled=*/false)}},
      {"View", {MenuEntry::standard_item(StandardItem::Fullscreen)}},
      {"Window",
       {MenuEntry::standard_item(StandardItem::Minimize), MenuEntry::standard_item(StandardItem::Zoom),
        MenuEntry::separator(), MenuEntry::standard_item(StandardItem::CloseWindow)}},
      {"Help", {MenuEntry::command("help-docs", "Zobrin Docs"), MenuEntry::command("help-releases", "Release Notes")}},
  };
}

}  // namespace zobrin::desktop
