// The shell's own commands on the command channel: get_session_state, set_session_state,
// get_quick_mode, hide_quick_panel, open_external and idle_seconds. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app.h"

namespace zobrin::commands {

// Runs the command if it is one of the six (exact, case-sensitive name) and answers it; false otherwise.
// Arguments are decoded before anything changes: a rejected command has no effect.
bool handle(const platform::App& app, platform::Invocation& call);

// The address prefixes open_external accepts, byte for byte, each with its trailing "/": the web
// application's origin, the web site's origin, the local development origin and, when one is
// configured, the server origin chosen at run time (lib/server_origin.h).
[[nodiscard]] std::vector<std::string> external_prefixes(const std::optional<std::string>& server_origin);
[[nodiscard]] bool external_allowed(std::string_view url, const std::optional<std::string>& server_origin);

}  // namespace zobrin::commands
