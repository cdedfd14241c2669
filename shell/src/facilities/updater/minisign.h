#pragma once
// Verification of minisign signatures (Ed25519 over the bytes, or over their BLAKE2b-512 hash for
// pre-hashed signatures) including the signed trusted comment.
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zobrin::facilities {

// `public_key_b64`: Base64 of a minisign public-key file. `signature_b64`: Base64 of a minisign
// signature file. Succeeds only if the signature was made over exactly `data` with that key.
[[nodiscard]] platform::Result<void> verify_minisign(std::string_view data, std::string_view signature_b64,
                                                     std::string_view public_key_b64);

}  // namespace zobrin::facilities
