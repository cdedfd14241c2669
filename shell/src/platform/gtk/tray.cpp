/*
 * Puts the application's icon in the Linux tray, preferring a StatusNotifierItem whose PNG is
 * written into a private runtime folder, and falling back to a GtkStatusIcon with its own GTK
 * popup when the folder cannot be made or no item can be created. TrayIcon keeps both in Impl, and
 * each setter forwards to whichever of the two exists. Both paths report clicks through the same
 * on_click handler, and a template icon is swapped for a white copy under a dark theme.
 */
#include <glib/gstdio.h>

#include <cstdio>
#include <cstring>

#include "platform/gtk/desktop_features.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/status_notifier_item.h"

// GtkStatusIcon is deprecated in GTK 3 yet it is the only XEmbed tray icon there is.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace zobrin::platform::gtk {
namespace {

constexpr const char* kIconName = "zobrin-tray";

// Prints its first message to stderr and ignores every later one, whatever its text.
void say_once(const char* message) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "zobrin: %s\n", message);
}

// Linux panels do not tint template images: a dark theme gets the light variant of the icon.
bool dark_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  // Dark when the settings ask for it or the theme name contains "dark" in any case;
  // "Adwaita-Dark" lowers to "adwaita-dark" and matches.
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  GCharPtr owned(theme);
  GCharPtr lower(theme != nullptr ? g_ascii_strdown(theme, -1) : nullptr);
  return prefer_dark || (lower && std::strstr(lower.get(), "dark") != nullptr);
}

// The template icon recoloured white, its transparency kept; the PNG as given when that fails.
std::string light_variant(const std::string& png) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader || !gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    return png;
  }
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  // Only 4-channel pixbufs with alpha are recoloured, since the loop below steps four bytes per
  // pixel.
  if (decoded == nullptr || !gdk_pixbuf_get_has_alpha(decoded) || gdk_pixbuf_get_n_channels(decoded) != 4) return png;
  // The loader owns the decoded pixbuf, so the recolouring happens on a copy.
  GObjectPtr<GdkPixbuf> copy(gdk_pixbuf_copy(decoded));
  guchar* pixels = gdk_pixbuf_get_pixels(copy.get());
  const int stride = gdk_pixbuf_get_rowstride(copy.get());
  for (int y = 0; y < gdk_pixbuf_get_height(copy.get()); ++y) {
    for (int x = 0; x < gdk_pixbuf_get_width(copy.get()); ++x) {
      // Rows are addressed by rowstride, which may exceed width * 4; only red, green and blue are
      // set, so alpha, and with it the icon's shape, survives.
      guchar* pixel = pixels + y * stride + x * 4;
      pixel[0] = pixel[1] = pixel[2] = 255;
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  if (!gdk_pixbuf_save_to_buffer(copy.get(), &buffer, &size, "png", nullptr, nullptr)) return png;
  GCharPtr owned(buffer);
  return std::string(buffer, size);
}

}  // namespace

struct TrayIcon::Impl {
  ClickHandler on_click;
  PopupMaker make_popup;
  GtkWidget* menu = nullptr;  // the XEmbed icon's popup; owned (a floating reference sunk when set)
  std::unique_ptr<StatusNotifierItem> item;
  GObjectPtr<GtkStatusIcon> status_icon;
  std::string icon_dir;

  // The item is released first, then the icon file and the folder are removed whenever write_icon
  // created a folder, even if the item was never made.
  ~Impl() {
    item.reset();
    if (menu != nullptr) g_object_unref(menu);
    if (!icon_dir.empty()) {
      const std::string file = icon_dir + "/" + kIconName + ".png";
      g_remove(file.c_str());
      g_rmdir(icon_dir.c_str());
    }
  }

  // The new popup is built and sunk before the old one is released; a null result from make_popup
  // leaves no menu.
  void set_popup(const Menu& entries) {
    GtkWidget* previous = menu;
    menu = make_popup(entries);
    if (menu != nullptr) g_object_ref_sink(menu);
    if (previous != nullptr) g_object_unref(previous);
  }

  // Panels take StatusNotifierItem icons by name from a folder: the compiled-in PNG goes to a private
  // runtime folder.
  bool write_icon(const std::string& png) {
    // g_mkdtemp replaces the XXXXXX with a unique suffix and creates the folder for this user
    // only.
    GCharPtr dir(g_build_filename(g_get_user_runtime_dir(), "zobrin-tray-XXXXXX", nullptr));
    if (g_mkdtemp(dir.get()) == nullptr) return false;
    // Set before the file is written, so the destructor removes the folder even when writing
    // fails.
    icon_dir = dir.get();
    const std::string file = icon_dir + "/" + kIconName + ".png";
    return g_file_set_contents(file.c_str(), png.data(), static_cast<gssize>(png.size()), nullptr) != FALSE;
  }


  static void on_activate(GtkStatusIcon*, gpointer data) {
    static_cast<Impl*>(data)->on_click(TrayClick{TrayClick::Button::Primary, TrayClick::State::Released});
  }
  static void on_popup(GtkStatusIcon* icon, guint button, guint32 time, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    // The secondary click reaches the application first; the popup, if any, then opens at the icon
    // with the event's button and time.
    self->on_click(TrayClick{TrayClick::Button::Secondary, TrayClick::State::Released});
    if (self->menu != nullptr) {
      gtk_menu_popup(GTK_MENU(self->menu), nullptr, nullptr, gtk_status_icon_position_menu, icon, button, time);
    }
  }
};

TrayIcon::TrayIcon(const TrayConfig& config, PopupMaker make_popup, MenuHandler on_menu_item, ClickHandler on_click)
    : impl_(std::make_unique<Impl>()) {
  impl_->on_click = std::move(on_click);
  impl_->make_popup = std::move(make_popup);
  // Creating the item registers it with the desktop's StatusNotifierWatcher, and fails when there is none.
  const std::string icon_png = config.icon_as_template && dark_theme() ? light_variant(config.icon_png) : config.icon_png;
  if (impl_->write_icon(icon_png)) {
    impl_->item = StatusNotifierItem::create(config, impl_->icon_dir, kIconName, impl_->on_click, std::move(on_menu_item));
    if (impl_->item) return;
  }
  say_once("no StatusNotifierItem host on the session bus; using an XEmbed tray icon");
  impl_->set_popup(config.menu);
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  // When the PNG cannot be decoded, the constructor returns with neither icon, and created()
  // reports the failure.
  if (!loader) return;
  const bool loaded = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(icon_png.data()),
                                              icon_png.size(), nullptr) &&
                      gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  if (pixbuf == nullptr) return;
  impl_->status_icon = GObjectPtr<GtkStatusIcon>(gtk_status_icon_new_from_pixbuf(pixbuf));
  gtk_status_icon_set_tooltip_text(impl_->status_icon.get(), config.tooltip.c_str());
  gtk_status_icon_set_title(impl_->status_icon.get(), "");
  // Both handlers receive the raw Impl pointer, which the destructor uses to disconnect them.
  g_signal_connect(impl_->status_icon.get(), "activate", G_CALLBACK(&Impl::on_activate), impl_.get());
  g_signal_connect(impl_->status_icon.get(), "popup-menu", G_CALLBACK(&Impl::on_popup), impl_.get());
}

TrayIcon::~TrayIcon() {
  // Disconnecting every handler bound to this Impl before impl_ is destroyed keeps a late signal
  // from reaching a freed Impl.
  if (impl_->status_icon) g_signal_handlers_disconnect_by_data(impl_->status_icon.get(), impl_.get());
}

Result<void> TrayIcon::created() const {
  if (impl_->item || impl_->status_icon) return success();
  return Error{"the tray icon could not be created"};
}

void TrayIcon::set_title(const std::string& title) {
  if (impl_->item) impl_->item->set_label(title);
  // The XEmbed icon has no text beside it; its title names it for assistive technology.
  if (impl_->status_icon) gtk_status_icon_set_title(impl_->status_icon.get(), title.c_str());
}

void TrayIcon::set_tooltip(const std::string& tooltip) {
  if (impl_->item) impl_->item->set_tooltip(tooltip);
  if (impl_->status_icon) gtk_status_icon_set_tooltip_text(impl_->status_icon.get(), tooltip.c_str());
}

void TrayIcon::set_menu(const Menu& menu) {
  // Without an item the popup is rebuilt, even when no status icon exists.
  if (impl_->item) {
    impl_->item->set_menu(menu);
  } else {
    impl_->set_popup(menu);
  }
}

}  // namespace zobrin::platform::gtk
