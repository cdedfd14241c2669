// Screens, the pointer and window geometry as GDK reports them, converted to physical pixels.
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "platform/result.h"
#include "platform/types.h"

namespace zobrin::platform::gtk {

[[nodiscard]] Result<std::vector<Monitor>> screen_monitors();
[[nodiscard]] Result<Position> pointer_position();

// What the window was configured with, where GTK does not keep it.
struct WindowFlags {
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
};
// The state of `window`, whose content is `content` (the web view).
[[nodiscard]] WindowState read_window(GtkWindow* window, GtkWidget* content, WindowFlags flags);

}  // namespace zobrin::platform::gtk
