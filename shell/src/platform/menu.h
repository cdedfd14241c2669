#pragma once
// Menus as plain data: the desktop layer describes them, each backend turns them into native menus.
#include <optional>
#include <string>
#include <vector>

namespace zobrin::platform {

// The system's predefined actions; they carry the toolkit's own label and shortcut and never reach the
// application's menu handler. About carries the metadata of the standard About panel.
enum class StandardItem {
  About,
  Hide,
  HideOthers,
  ShowAll,
  Quit,
  CloseWindow,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  SelectAll,
  Fullscreen,
  Minimize,
  Zoom,
};

struct AboutMetadata {
  std::string name;
  std::string version;
};

struct MenuEntry {
  enum class Kind { Command, Separator, Standard };
  Kind kind = Kind::Command;
  std::string id;           // Command: the id handed to the menu handler
  std::string label;        // Command, and About ("About Zobrin")
  std::string accelerator;  // Command: "CmdOrCtrl+Shift+S", "Escape" or empty
  bool enabled = true;
  StandardItem standard = StandardItem::About;  // Standard only
  std::optional<AboutMetadata> about;           // Standard About only

  static MenuEntry command(std::string id, std::string label, std::string accelerator = {}, bool enabled = true) {
    return {Kind::Command, std::move(id), std::move(label), std::move(accelerator), enabled, {}, {}};
  }
  static MenuEntry separator() { return {Kind::Separator, {}, {}, {}, true, {}, {}}; }
  static MenuEntry standard_item(StandardItem item) { return {Kind::Standard, {}, {}, {}, true, item, {}}; }
};

using Menu = std::vector<MenuEntry>;

struct Submenu {
  std::string title;
  Menu entries;
};

using MenuBar = std::vector<Submenu>;

}  // namespace zobrin::platform
