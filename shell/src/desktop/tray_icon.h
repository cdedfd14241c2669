#pragma once
// The compiled-in icons: the tray icon, an 88 × 88 RGBA PNG, black with transparency (a template
// image), and the application icon, 256 × 256 (shell/data/icons, also installed in the icon theme).
#include <string_view>

namespace zobrin::desktop {

[[nodiscard]] std::string_view tray_icon_png();
[[nodiscard]] std::string_view app_icon_png();

}  // namespace zobrin::desktop
