#include <glib/gstdio.h>
#include <libayatana-appindicator/app-indicator.h>

#include <cstdio>

#include "platform/gtk/desktop_features.h"
#include "platform/gtk/gobject_ptr.h"

// GtkStatusIcon is deprecated in GTK 3 yet it is the only XEmbed tray icon there is.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace zobrin::platform::gtk {
namespace {

bool status_notifier_watcher_present() {
  GErrorPtr error;
  GError* raw = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw));
  error.reset(raw);
  if (!bus) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000,
      nullptr, nullptr);
  if (reply == nullptr) return false;
  gboolean present = FALSE;
  g_variant_get(reply, "(b)", &present);
  g_variant_unref(reply);
  return present != FALSE;
}

void say_once(const char* message) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "zobrin: %s\n", message);
}

}  // namespace

struct TrayIcon::Impl {
  ClickHandler on_click;
  GtkWidget* menu = nullptr;  // owned (a floating reference sunk at set_menu)
  GObjectPtr<AppIndicator> indicator;
  GObjectPtr<GtkStatusIcon> status_icon;
  std::string icon_dir;

  ~Impl() {
    if (menu != nullptr) g_object_unref(menu);
    if (!icon_dir.empty()) {
      const std::string file = icon_dir + "/zobrin-tray.png";
      g_remove(file.c_str());
      g_rmdir(icon_dir.c_str());
    }
  }

  static void on_activate(GtkStatusIcon*, gpointer data) {
    static_cast<Impl*>(data)->on_click(TrayClick{TrayClick::Button::Primary, TrayClick::State::Released});
  }
  static void on_popup(GtkStatusIcon* icon, guint button, guint32 time, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    self->on_click(TrayClick{TrayClick::Button::Secondary, TrayClick::State::Released});
    if (self->menu != nullptr) {
      gtk_menu_popup(GTK_MENU(self->menu), nullptr, nullptr, gtk_status_icon_position_menu, icon, button, time);
    }
  }
};

TrayIcon::TrayIcon(const TrayConfig& config, GtkWidget* menu, ClickHandler on_click) : impl_(std::make_unique<Impl>()) {
  impl_->on_click = std::move(on_click);
  set_menu(menu);
  if (status_notifier_watcher_present()) {
    // AppIndicator takes icons by file: write the compiled-in PNG to a private runtime folder.
    GCharPtr dir(g_build_filename(g_get_user_runtime_dir(), "zobrin-tray-XXXXXX", nullptr));
    if (g_mkdtemp(dir.get()) != nullptr) {
      impl_->icon_dir = dir.get();
      const std::string file = impl_->icon_dir + "/zobrin-tray.png";
      if (g_file_set_contents(file.c_str(), config.icon_png.data(), static_cast<gssize>(config.icon_png.size()), nullptr)) {
        impl_->indicator = GObjectPtr<AppIndicator>(app_indicator_new_with_path(
            ("zobrin-" + config.id).c_str(), "zobrin-tray", APP_INDICATOR_CATEGORY_APPLICATION_STATUS, impl_->icon_dir.c_str()));
        app_indicator_set_title(impl_->indicator.get(), config.tooltip.c_str());
        app_indicator_set_status(impl_->indicator.get(), APP_INDICATOR_STATUS_ACTIVE);
        app_indicator_set_menu(impl_->indicator.get(), GTK_MENU(impl_->menu));
        // A StatusNotifierItem host opens the menu on a click; the quick panel stays on the keyboard
        // shortcuts and the menu's items there.
        return;
      }
    }
  }
  say_once("no StatusNotifierItem host on the session bus; using an XEmbed tray icon");
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return;
  const bool loaded = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(config.icon_png.data()),
                                              config.icon_png.size(), nullptr) &&
                      gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (pixbuf == nullptr) return;
  impl_->status_icon = GObjectPtr<GtkStatusIcon>(gtk_status_icon_new_from_pixbuf(pixbuf));
  gtk_status_icon_set_tooltip_text(impl_->status_icon.get(), config.tooltip.c_str());
  gtk_status_icon_set_title(impl_->status_icon.get(), "");
  g_signal_connect(impl_->status_icon.get(), "activate", G_CALLBACK(&Impl::on_activate), impl_.get());
  g_signal_connect(impl_->status_icon.get(), "popup-menu", G_CALLBACK(&Impl::on_popup), impl_.get());
}

TrayIcon::~TrayIcon() {
  if (impl_->status_icon) g_signal_handlers_disconnect_by_data(impl_->status_icon.get(), impl_.get());
}

Result<void> TrayIcon::created() const {
  if (impl_->indicator || impl_->status_icon) return success();
  return Error{"the tray icon could not be created"};
}

void TrayIcon::set_title(const std::string& title) {
  if (impl_->indicator) app_indicator_set_label(impl_->indicator.get(), title.c_str(), "00h 00m");
  // The XEmbed icon has no text beside it; its title names it for assistive technology.
  if (impl_->status_icon) gtk_status_icon_set_title(impl_->status_icon.get(), title.c_str());
}

void TrayIcon::set_tooltip(const std::string& tooltip) {
  if (impl_->indicator) app_indicator_set_title(impl_->indicator.get(), tooltip.c_str());
  if (impl_->status_icon) gtk_status_icon_set_tooltip_text(impl_->status_icon.get(), tooltip.c_str());
}

void TrayIcon::set_menu(GtkWidget* menu) {
  GtkWidget* previous = impl_->menu;
  impl_->menu = menu;
  if (menu != nullptr) g_object_ref_sink(menu);
  if (impl_->indicator && menu != nullptr) app_indicator_set_menu(impl_->indicator.get(), GTK_MENU(menu));
  if (previous != nullptr) g_object_unref(previous);
}

}  // namespace zobrin::platform::gtk
