#pragma once
// The application menu bar as data: seven submenus, built once at start-up.
#include <string>

#include "platform/menu.h"

namespace zobrin::desktop {

inline constexpr const char* kQuickEscapeId = "quick-escape";

// `version_text` is the semantic-version text shown by the About panel.
[[nodiscard]] platform::MenuBar app_menu_bar(const std::string& version_text);

}  // namespace zobrin::desktop
