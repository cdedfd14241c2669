/*
 * Routes the plugin's two commands, each answered from a task spawned on the app. sync_tokens
 * decodes its JSON arguments, wipes the raw text and both decoded tokens, and replies null or the
 * argument error. clear_tokens replies null.
 */
#include "commands.h"

#include <utility>

#include "models.h"

namespace zobrin::mobile::commands {

platform::Reply sync_tokens(std::string raw_args) {
  auto payload = decode_tokens_payload(raw_args);
  // The raw text is wiped right after decoding, before the error return, so the tokens do not stay
  // behind in it.
  wipe(raw_args);
  if (!payload) return platform::Reply{false, nullptr, payload.error().message};
  // Accepted and discarded: the desktop edition keeps no tokens.
  wipe(payload.value().access_token);
  wipe(payload.value().refresh_token);
  return platform::Reply{true, nullptr, {}};
}

bool handle(const platform::App& app, platform::Invocation& call) {
  if (call.command == "sync_tokens") {
    app.spawn([responder = call.responder, raw = std::move(call.raw_args)]() mutable {
      responder.reply(sync_tokens(std::move(raw)));
    });
    return true;
  }
  if (call.command == "clear_tokens") {
    app.spawn([responder = call.responder] { responder.resolve(nullptr); });
    return true;
  }
  return false;
}

}  // namespace zobrin::mobile::commands
