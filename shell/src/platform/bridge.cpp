/*
 * Builds the texts the page bridge runs on. The first is the start-up script: a fixed JavaScript
 * template whose __POST__ and __LABEL__ placeholders are filled in. The second hands one event to
 * a page, and the third is the reply text a transport resolves with. The template installs itself
 * at most once per page and sends each invoke with its args as JSON text. It tells the shell the
 * first time a page listens for an event name, and rethrows a handler's error in a later task so
 * the other handlers still run.
 */
#include "platform/bridge.h"

#include "platform/text.h"

namespace zobrin::platform {

namespace {

// Kept small and dependency-free: it runs in every page before the page's own scripts.
constexpr std::string_view kBridge = R"JS((function () {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__ZOBRIN_SHELL__')) return;
  var post = (__POST__);
  var listeners = new Map();
  var nextId = 1;
  function invoke(command, args) {
    var text;
    try {
      text = JSON.stringify(args === undefined || args === null ? {} : args);
    } catch (error) {
      return Promise.reject(String(error));
    }
    return Promise.resolve()
      .then(function () { return post({ command: String(command), args: text }); })
      .then(function (replyText) {
        var reply = JSON.parse(replyText);
        if (reply.ok) return reply.value;
        throw reply.error;
      }, function (error) {
        throw String(error && error.message ? error.message : error);
      });
  }
  var announced = new Set();
  function listen(event, handler) {
    if (typeof handler !== 'function') throw new TypeError('handler must be a function');
    var id = nextId++;
    var name = String(event);
    listeners.set(id, { event: name, handler: handler });
    // The shell holds some events (a deep link at start-up) until a page listens for them.
    if (!announced.has(name)) {
      announced.add(name);
      invoke('plugin:event|listen', { event: name }).catch(function () {});
    }
    return id;
  }
  function unlisten(id) {
    listeners.delete(id);
  }
  function deliver(event, payload) {
    listeners.forEach(function (entry) {
      if (entry.event !== event) return;
      try {
        entry.handler(payload);
      } catch (error) {
        setTimeout(function () { throw error; });
      }
    });
  }
  Object.defineProperty(window, '__ZOBRIN_SHELL_EVENT__', { value: deliver });
  Object.defineProperty(window, '__ZOBRIN_SHELL__', {
    value: Object.freeze({ invoke: invoke, listen: listen, unlisten: unlisten, label: __LABEL__ }),
    enumerable: true
  });
})();
)JS";

// Replaces only the first occurrence and leaves the text unchanged when `what` is absent, which is
// enough because each placeholder appears once in the template.
void replace(std::string& text, std::string_view what, std::string_view with) {
  const auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

// The post expression goes in verbatim inside the template's parentheses, while the label passes
// through json_text so it lands as a literal.
std::string bridge_script(std::string_view label, std::string_view post_expression) {
  std::string script(kBridge);
  replace(script, "__POST__", post_expression);
  replace(script, "__LABEL__", json_text(std::string(label)));
  return script;
}

// The existence check makes the script do nothing in a page without the bridge. payload_json is
// pasted raw, so it must be valid JSON text, e.g. event "x" with payload {"a":1} gives a call with
// ("x", {"a":1}).
std::string event_script(std::string_view event, std::string_view payload_json) {
  return "window.__ZOBRIN_SHELL_EVENT__ && window.__ZOBRIN_SHELL_EVENT__(" + json_text(std::string(event)) +
         ", " + std::string(payload_json) + ");";
}

// On success the value is pasted raw and must already be JSON text, e.g. (true, "42") gives
// {"ok":true,"value":42}. On failure the text passes through json_text.
std::string reply_text(bool ok, std::string_view value_json_or_error) {
  if (ok) return R"({"ok":true,"value":)" + std::string(value_json_or_error) + "}";
  return R"({"ok":false,"error":)" + json_text(std::string(value_json_or_error)) + "}";
}

}  // namespace zobrin::platform
