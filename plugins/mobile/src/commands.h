// The plugin's two commands, sync_tokens and clear_tokens. Each runs as its own task on the
// application's worker pool; the handler returns at once.
#pragma once

#include "platform/app.h"

namespace zobrin::mobile::commands {

// False for any command other than "sync_tokens" and "clear_tokens".
bool handle(const platform::App& app, platform::Invocation& call);

// The outcome of sync_tokens for its arguments as sent (JSON text): null, or the argument error.
[[nodiscard]] platform::Reply sync_tokens(std::string raw_args);

}  // namespace zobrin::mobile::commands
