// "zobrin-mobile": the facility through which the web client hands the shell its sign-in tokens
// ("plugin:zobrin-mobile|sync_tokens") and tells it to forget them ("plugin:zobrin-mobile|clear_tokens").
// The desktop edition checks the arguments and does nothing else: tokens are never stored, logged or
// passed on.
#pragma once

#include "platform/app.h"

namespace zobrin::mobile {

inline constexpr const char* kName = "zobrin-mobile";

// The facility: its name, its command handler and its (empty) initialisation step.
[[nodiscard]] platform::Facility init();

}  // namespace zobrin::mobile
