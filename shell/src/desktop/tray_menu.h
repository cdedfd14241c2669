#pragma once
// The tray's idle and running menus as data.
#include "lib/session.h"
#include "platform/menu.h"

namespace zobrin::desktop {

// Idle menu when `session.active` is false, running menu (with the disabled session line) otherwise.
[[nodiscard]] platform::Menu tray_menu(const SessionInfo& session);

}  // namespace zobrin::desktop
