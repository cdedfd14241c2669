// The GTK backend's desktop features, each behind a small class the backend owns: the application
// menu bar, the tray icon, system idle time, desktop notifications and relaunching. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/menu.h"
#include "platform/result.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/tray.h"

namespace zobrin::platform::gtk {

// Turns menu data into GApplication actions and a GMenu model: command items become "app.cmd-<id>"
// actions with app-wide accelerators (CmdOrCtrl → Ctrl); standard items act on the active window.
// Created when the application starts up, before its first window: it sets the (empty) menu bar model
// that every application window shows.
class MenuBarInstaller {
 public:
  using CommandHandler = std::function<void(const std::string& id)>;
  MenuBarInstaller(GtkApplication* app, CommandHandler on_command, std::function<void()> on_quit);
  [[nodiscard]] Result<void> install(const MenuBar& menu_bar);
  [[nodiscard]] Result<void> set_enabled(const std::string& id, bool enabled);
  // Builds a GtkMenu for a popup (the tray's), whose command items call the same handler.
  [[nodiscard]] GtkWidget* popup_menu(const Menu& menu);

 private:
  GtkApplication* app_;
  GObjectPtr<GMenu> bar_;
  CommandHandler on_command_;
  std::function<void()> on_quit_;
};

// The tray icon: a StatusNotifierItem (status_notifier_item.h) when a StatusNotifierWatcher is on the
// session bus, else an XEmbed GtkStatusIcon. Says once which.
class TrayIcon {
 public:
  using ClickHandler = std::function<void(const TrayClick& click)>;
  using MenuHandler = std::function<void(const std::string& item_id)>;
  // Builds the popup menu of the XEmbed icon (its items call the menu handler themselves).
  using PopupMaker = std::function<GtkWidget*(const Menu& menu)>;
  TrayIcon(const TrayConfig& config, PopupMaker make_popup, MenuHandler on_menu_item, ClickHandler on_click);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  [[nodiscard]] Result<void> created() const;
  void set_title(const std::string& title);
  void set_tooltip(const std::string& tooltip);
  void set_menu(const Menu& menu);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Time since the last user input: the X screensaver extension, else the desktop's D-Bus idle monitor.
[[nodiscard]] Result<std::chrono::milliseconds> system_idle_time();

// Desktop notifications through org.freedesktop.Notifications on the session bus.
[[nodiscard]] bool notification_service_available();
[[nodiscard]] Result<void> post_notification(const std::string& app_name, const std::string& title, const std::string& body);

// Notes the running program's path; call at start-up, before an update can replace it.
void remember_program_path();
// Arranges for this program to be started again when the process exits (after the event loop ends).
[[nodiscard]] Result<void> relaunch_at_exit();

}  // namespace zobrin::platform::gtk
