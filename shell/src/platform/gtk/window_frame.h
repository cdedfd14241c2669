// See-through windows (the quick panel's card with its shadow) where a compositor can draw them, and an
// opaque window cut to a rounded card where none runs: there, see-through pixels would come out black.
// Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace zobrin::platform::gtk {

// The corner radius of the card an opaque window is cut to; the page rounds its card the same.
inline constexpr int kOpaqueCardRadius = 14;

// Whether windows on the default screen can show see-through pixels (a compositor is running).
[[nodiscard]] bool can_see_through();

// Runs at document start in an opaque window's pages: marks the root element so the page fills the
// window with its card instead of leaving a see-through margin.
[[nodiscard]] std::string_view opaque_frame_page_script();

// Makes `window` see-through around its page where possible, else cuts it to a rounded card that
// follows its size.
void frame_see_through(GtkWindow* window, WebKitWebView* view);

}  // namespace zobrin::platform::gtk
