/*
 * Frames a window either as see-through, by giving it the screen's RGBA visual and a clear web
 * view background, or, without a compositor, by reshaping it on every size-allocate to a rounded
 * rectangle with kOpaqueCardRadius corners.
 */
#include "platform/gtk/window_frame.h"

#include <numbers>

namespace zobrin::platform::gtk {
namespace {

// Sets the window's X shape to a rounded rectangle of its allocated size (X shapes need no compositor).
void cut_to_rounded_card(GtkWidget* window, GdkRectangle* allocation, gpointer /*unused*/) {
  const int width = allocation->width;
  const int height = allocation->height;
  // A zero-size allocation has nothing to shape.
  if (width <= 0 || height <= 0) return;
  // A 1-bit mask: the filled rounded rectangle becomes the region of the window that stays
  // visible.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
  cairo_t* cr = cairo_create(mask);
  const double r = kOpaqueCardRadius;
  const double w = width;
  const double h = height;
  constexpr double quarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  // Corners are traced clockwise from the top right; with r 14 and width 300, the right-hand arcs
  // centre at x 286.
  cairo_arc(cr, w - r, r, r, -quarter, 0);
  cairo_arc(cr, w - r, h - r, r, 0, quarter);
  cairo_arc(cr, r, h - r, r, quarter, 2 * quarter);
  cairo_arc(cr, r, r, r, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_region_t* region = gdk_cairo_region_create_from_surface(mask);
  gtk_widget_shape_combine_region(window, region);
  cairo_region_destroy(region);
  cairo_surface_destroy(mask);
}

}  // namespace

bool can_see_through() {
  GdkScreen* screen = gdk_screen_get_default();
  return screen != nullptr && gdk_screen_is_composited(screen) && gdk_screen_get_rgba_visual(screen) != nullptr;
}

std::string_view opaque_frame_page_script() {
  return "document.documentElement.setAttribute('data-window-frame', 'opaque');";
}

void frame_see_through(GtkWindow* window, WebKitWebView* view) {
  if (!can_see_through()) {
    g_signal_connect(window, "size-allocate", G_CALLBACK(&cut_to_rounded_card), nullptr);
    return;
  }
  gtk_widget_set_visual(GTK_WIDGET(window), gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(window))));
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &clear);
}

}  // namespace zobrin::platform::gtk
