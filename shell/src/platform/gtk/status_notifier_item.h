// The tray icon as a StatusNotifierItem on the session bus, with its menu exported through dbusmenu.
// The item is not "only a menu": a panel's primary click reaches the application
// (Activate), and the menu opens on the secondary click. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/menu.h"
#include "platform/tray.h"

namespace zobrin::platform::gtk {

class StatusNotifierItem {
 public:
  using ClickHandler = std::function<void(const TrayClick& click)>;
  using MenuHandler = std::function<void(const std::string& item_id)>;

  // Registers the item with the desktop's StatusNotifierWatcher; null when there is none or it refuses.
  // `icon_dir` holds "<icon_name>.png".
  static std::unique_ptr<StatusNotifierItem> create(const TrayConfig& config, const std::string& icon_dir,
                                                    const std::string& icon_name, ClickHandler on_click,
                                                    MenuHandler on_menu_item);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // The text shown beside the icon (empty: none).
  void set_label(const std::string& label);
  void set_tooltip(const std::string& tooltip);
  void set_menu(const Menu& menu);

  struct Impl;

 private:
  explicit StatusNotifierItem(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zobrin::platform::gtk
