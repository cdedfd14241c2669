#pragma once
// The compiled-in tray icon: an 88 × 88 RGBA PNG, black with transparency (a template image).
#include <string_view>

namespace zobrin::desktop {

[[nodiscard]] std::string_view tray_icon_png();

}  // namespace zobrin::desktop
