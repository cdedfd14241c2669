// The page-side bridge object window.__ZOBRIN_SHELL__.
#pragma once

#include <string>
#include <string_view>

namespace zobrin::platform {

// The script every web view runs before any page script. It defines, read-only:
//   window.__ZOBRIN_SHELL__ = {
//     invoke(command, args) → Promise: resolves with the JSON reply, rejects with the error text;
//     listen(event, handler) → id: handler(payload) for every shell event of that name;
//     unlisten(id);
//     label: the window's label ("main", "quick");
//   }
// `post_expression` is a JavaScript expression for the backend's transport: a function that takes
// the message object {command, args} (args as JSON text) and returns a Promise of the reply text
// {"ok":true,"value":…} or {"ok":false,"error":"…"}.
// Shell events reach the page through event_script().
[[nodiscard]] std::string bridge_script(std::string_view label, std::string_view post_expression);

// A script that hands one shell event to the page's listeners.
[[nodiscard]] std::string event_script(std::string_view event, std::string_view payload_json);

// The reply text the transport resolves with (see bridge_script).
[[nodiscard]] std::string reply_text(bool ok, std::string_view value_json_or_error);

}  // namespace zobrin::platform
