// The argument record of sync_tokens.
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace zobrin::mobile {

struct TokensPayload {
  std::string access_token;   // JSON key "accessToken"
  std::string refresh_token;  // JSON key "refreshToken"
};

// Decodes the argument "payload" of `raw_args` (the command's argument object as JSON text). The
// payload is an object with both keys as strings (other keys ignored) or an array of exactly two
// strings (access token, refresh token). Errors are the full argument-error texts, e.g.
// "invalid args `payload` for command `sync_tokens`: missing field `refreshToken`" or
// "... duplicate field `accessToken`". Duplicate keys are found in the raw text.
[[nodiscard]] platform::Result<TokensPayload> decode_tokens_payload(std::string_view raw_args);

// Overwrites a secret's bytes before its memory is released.
void wipe(std::string& secret);

}  // namespace zobrin::mobile
