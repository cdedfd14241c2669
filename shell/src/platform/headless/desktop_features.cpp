// The headless backend's menu bar, tray and notifications: records the shell's calls and lets the
// test click the tray and hand over deep links.
#include "platform/headless/headless_backend.h"

namespace zobrin::platform::headless {
namespace {

// Returns the first Command entry with this id across all submenus; entries of other kinds never
// match, whatever their id.
MenuEntry* find_command(MenuBar& menu_bar, std::string_view id) {
  for (auto& submenu : menu_bar) {
    for (auto& entry : submenu.entries) {
      if (entry.kind == MenuEntry::Kind::Command && entry.id == id) return &entry;
    }
  }
  return nullptr;
}

}  // namespace

Result<void> HeadlessBackend::set_menu_bar(const MenuBar& menu_bar) {
  log_.push_back("menu-bar");
  // The whole bar is replaced, discarding any enabled states set earlier.
  menu_bar_ = menu_bar;
  return success();
}

Result<void> HeadlessBackend::set_menu_item_enabled(std::string_view id, bool enabled) {
  // The call is logged even when the id is unknown and an error follows.
  log_.push_back(std::string(enabled ? "enable " : "disable ") + std::string(id));
  MenuEntry* entry = find_command(menu_bar_, id);
  if (entry == nullptr) return Error{"no menu item " + std::string(id)};
  entry->enabled = enabled;
  return success();
}

Result<void> HeadlessBackend::create_tray(const TrayConfig& config) {
  log_.push_back("tray " + config.id);
  // Logged before the duplicate check, so a refused second tray still appears in the log.
  if (trays_.contains(config.id)) return Error{"a tray icon " + config.id + " already exists"};
  // A new record starts with no title and with the config's tooltip and menu.
  trays_[config.id] = TrayRecord{config, std::nullopt, config.tooltip, config.menu};
  return success();
}

bool HeadlessBackend::has_tray(std::string_view id) const { return trays_.find(id) != trays_.end(); }

const TrayRecord* HeadlessBackend::tray(std::string_view id) const {
  const auto it = trays_.find(id);
  return it == trays_.end() ? nullptr : &it->second;
}

Result<void> HeadlessBackend::set_tray_title(std::string_view id, const std::string& title) {
  // Title, tooltip and menu changes are not logged; an unknown id is an error.
  const auto it = trays_.find(id);
  if (it == trays_.end()) return Error{"no tray icon " + std::string(id)};
  it->second.title = title;
  return success();
}

Result<void> HeadlessBackend::set_tray_tooltip(std::string_view id, const std::string& tooltip) {
  const auto it = trays_.find(id);
  if (it == trays_.end()) return Error{"no tray icon " + std::string(id)};
  it->second.tooltip = tooltip;
  return success();
}

Result<void> HeadlessBackend::set_tray_menu(std::string_view id, const Menu& menu) {
  const auto it = trays_.find(id);
  if (it == trays_.end()) return Error{"no tray icon " + std::string(id)};
  it->second.menu = menu;
  return success();
}

Result<bool> HeadlessBackend::notifications_available() { return notifications_available_; }

Result<void> HeadlessBackend::show_notification(const std::string& title, const std::string& body) {
  // Notifications are recorded only while the test has marked the service available.
  if (!notifications_available_) return Error{"no notification service available"};
  notifications_.push_back({title, body});
  return success();
}

Result<void> HeadlessBackend::restart() {
  log_.push_back("restart");
  restart_requested_ = true;
  // Unqualified exit names the member here, so this records status 0 and wakes run rather than
  // ending the process.
  exit(0);
  return success();
}

void HeadlessBackend::click_tray(const std::string& id, TrayClick click) {
  log_.push_back("tray-click " + id);
  // Test-driven clicks, deep links and relaunches go straight to the host on the calling thread.
  host_->on_tray_click(id, click);
}

void HeadlessBackend::open_urls(const std::string& urls_json) {
  log_.push_back("open-urls");
  host_->on_urls_opened(urls_json);
}

void HeadlessBackend::relaunch(const std::string& item_id) {
  log_.push_back("relaunch " + item_id);
  host_->on_relaunch(item_id);
}

}  // namespace zobrin::platform::headless
