/*
 * Turns a name-to-handler map into a facility that answers known commands through the call's
 * responder. It also gives handlers a shared way to pick and read the window a command targets.
 */
#include "platform/core/command_table.h"

#include <memory>

#include "platform/args.h"

namespace zobrin::platform {

// The table moves into a shared, read-only copy, so every copy of the handler uses one map.
// Returning false leaves unknown names to the not-found answer; true means the call was answered,
// by resolve on a value or by reject with the error message.
Facility table_facility(std::string name, CommandTable table) {
  auto commands = std::make_shared<const CommandTable>(std::move(table));
  return make_facility(std::move(name), nullptr, [commands](const App& app, Invocation& call) {
    const auto found = commands->find(call.command);
    if (found == commands->end()) return false;
    auto answer = found->second(app, call);
    if (answer) {
      call.responder.resolve(std::move(answer).value());
    } else {
      call.responder.reject(answer.error().message);
    }
    return true;
  });
}

// An absent or null "label" falls back to the caller's window. A label of the wrong type fails
// with the channel's argument text before any lookup.
Result<Window> target_window(const App& app, const Invocation& call) {
  auto label = args::optional_string(call.args, call.command, "label");
  if (!label) return label.error();
  const std::string wanted = label.value().value_or(call.window_label);
  auto window = app.window(wanted);
  if (!window) return Error{"window not found"};
  return *window;
}

// The window lookup or state read fails first when it can; `read` only ever sees a state that was
// obtained successfully.
SyncCommand read_window_state(std::function<Json(const WindowState&)> read) {
  return [read = std::move(read)](const App& app, const Invocation& call) -> Result<Json> {
    auto window = target_window(app, call);
    if (!window) return window.error();
    auto state = window.value().state();
    if (!state) return state.error();
    return read(state.value());
  };
}

}  // namespace zobrin::platform
