// A facility's commands by name: each takes the call's arguments and answers a JSON value or an error
// text. Handlers run on the main thread.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/app.h"

namespace zobrin::platform {

using SyncCommand = std::function<Result<Json>(const App& app, const Invocation& call)>;
using CommandTable = std::map<std::string, SyncCommand, std::less<>>;

// A facility answering the commands of `table`; other names are left to the "not found" answer.
[[nodiscard]] Facility table_facility(std::string name, CommandTable table);

// The window a command is about: its "label" argument, or the calling window when there is none.
[[nodiscard]] Result<Window> target_window(const App& app, const Invocation& call);

// A query answered from the target window's state.
[[nodiscard]] SyncCommand read_window_state(std::function<Json(const WindowState&)> read);

}  // namespace zobrin::platform
