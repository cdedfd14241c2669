/*
 * Reads the monitor layout, the pointer position and window state from GDK and GTK, and converts
 * their logical pixels to physical pixels. Each value is multiplied by the integer scale factor of
 * the monitor or widget it belongs to. screen_monitors and pointer_position use the default
 * display and return an error when there is none. read_window combines the GtkWindow, its GDK
 * surface once it is realized, and the content widget's allocation.
 */
#include "platform/gtk/screen.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/gtk/gobject_ptr.h"

namespace zobrin::platform::gtk {

namespace {

// Logical (100, 50) at scale 2 becomes physical (200, 100).
Position physical(int x, int y, int scale) { return {x * scale, y * scale}; }
Size physical_size(int width, int height, int scale) { return {width * scale, height * scale}; }

// Joins manufacturer and model with a space, and uses either alone if the other is missing. With
// neither, index 1 gives "monitor-1".
std::string monitor_name(GdkMonitor* monitor, int index) {
  const char* model = gdk_monitor_get_model(monitor);
  const char* maker = gdk_monitor_get_manufacturer(monitor);
  std::string name = maker != nullptr ? std::string(maker) : "";
  if (model != nullptr) name += (name.empty() ? "" : " ") + std::string(model);
  return name.empty() ? "monitor-" + std::to_string(index) : name;
}

// "dark" when the desktop prefers a dark look or its theme is a dark variant, else "light".
std::string system_theme(GtkWidget* widget) {
  GtkSettings* settings = gtk_widget_get_settings(widget);
  gboolean prefer_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name, nullptr);
  GCharPtr owned(theme_name);
  std::string name = theme_name != nullptr ? theme_name : "";
  // Lowercasing lets a theme name such as "Adwaita-Dark" match "dark".
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return prefer_dark || name.find("dark") != std::string::npos ? "dark" : "light";
}

}  // namespace

Result<std::vector<Monitor>> screen_monitors() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return Error{"no display"};
  std::vector<Monitor> monitors;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (monitor == nullptr) continue;
    // Each monitor uses its own factor, so a monitor at logical x 1920 with scale 2 reports x
    // 3840.
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle area;
    GdkRectangle work;
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work);
    monitors.push_back(Monitor{monitor_name(monitor, i), physical(area.x, area.y, scale),
                               physical_size(area.width, area.height, scale), physical(work.x, work.y, scale),
                               physical_size(work.width, work.height, scale), static_cast<double>(scale),
                               gdk_monitor_is_primary(monitor) != FALSE});
  }
  return monitors;
}

Result<Position> pointer_position() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return Error{"no display"};
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  if (pointer == nullptr) return Error{"no pointer"};
  int x = 0;
  int y = 0;
  // The position is in logical coordinates; it is scaled by the factor of the monitor under it, or
  // by 1 if no monitor is found there.
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  return physical(x, y, monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1);
}

// Before realization, inner and outer geometry both come from the window's size and position, and
// the surface flags stay clear. Once realized, the inner position is the surface origin, and the
// outer position and size are the frame extents, which include decorations.
WindowState read_window(GtkWindow* window, GtkWidget* content, WindowFlags flags) {
  GtkWidget* widget = GTK_WIDGET(window);
  const int scale = gtk_widget_get_scale_factor(widget);
  WindowState state;
  state.scale_factor = scale;
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  state.inner_size = state.outer_size = physical_size(width, height, scale);
  int x = 0;
  int y = 0;
  gtk_window_get_position(window, &x, &y);
  state.inner_position = state.outer_position = physical(x, y, scale);
  GdkWindow* surface = gtk_widget_get_window(widget);
  GdkWindowState surface_state{};
  if (surface != nullptr && gtk_widget_get_realized(widget)) {
    gdk_window_get_origin(surface, &x, &y);
    state.inner_position = physical(x, y, scale);
    GdkRectangle frame;
    gdk_window_get_frame_extents(surface, &frame);
    state.outer_position = physical(frame.x, frame.y, scale);
    state.outer_size = physical_size(frame.width, frame.height, scale);
    surface_state = gdk_window_get_state(surface);
  }
  GtkAllocation allocation;
  gtk_widget_get_allocation(content, &allocation);
  // The allocation is relative to the window, so this is the web view's offset inside it, not a
  // screen position.
  state.webview_position = physical(allocation.x, allocation.y, scale);
  state.webview_size = physical_size(allocation.width, allocation.height, scale);
  state.visible = gtk_widget_get_visible(widget) != FALSE;
  state.focused = gtk_window_is_active(window) != FALSE;
  state.minimized = (surface_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  state.maximized = gtk_window_is_maximized(window) != FALSE;
  state.fullscreen = (surface_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  state.always_on_top = (surface_state & GDK_WINDOW_STATE_ABOVE) != 0;
  state.decorated = gtk_window_get_decorated(window) != FALSE;
  // GTK does not report these three, so they come from the flags the caller kept when configuring
  // the window.
  state.resizable = flags.resizable;
  state.closable = gtk_window_get_deletable(window) != FALSE;
  state.enabled = gtk_widget_get_sensitive(widget) != FALSE;
  state.maximizable = flags.maximizable;
  state.minimizable = flags.minimizable;
  const char* title = gtk_window_get_title(window);
  state.title = title != nullptr ? title : "";
  state.theme = system_theme(widget);
  return state;
}

}  // namespace zobrin::platform::gtk
