// The shell's own commands on the command channel: get_session_state, set_session_state,
// get_quick_mode, hide_quick_panel, open_external and idle_seconds. Main thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/app.h"

namespace zobrin::commands {

// Runs the command if it is one of the six (exact, case-sensitive name) and answers it; false otherwise.
// Arguments are decoded before anything changes: a rejected command has no effect.
bool handle(const platform::App& app, platform::Invocation& call);

// The address prefixes open_external accepts, byte for byte, each with its trailing "/": the web
// application's origin, the web site's origin and the local development origin.
[[nodiscard]] std::array<std::string, 3> external_prefixes();
[[nodiscard]] bool external_allowed(std::string_view url);

}  // namespace zobrin::commands
