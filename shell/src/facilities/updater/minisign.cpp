/*
 * Checks a minisign signature over downloaded bytes with libsodium's Ed25519. The public key and
 * signature each arrive as Base64 of the whole minisign file, whose second line is itself Base64.
 * The checks run in order: the key's algorithm and length, the signature file's shape, matching
 * key ids, the signature over the data (or its BLAKE2b hash for "ED"), and the global signature
 * over the signature plus the trusted comment.
 */
#include "facilities/updater/minisign.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace zobrin::facilities {
namespace {

using platform::Error;

// The key id, eight bytes after the two-byte algorithm tag, appears in both the key and the
// signature.
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::string_view kTrustedCommentPrefix = "trusted comment: ";

// The decoded text is never longer than its Base64 form, so an output buffer of the input's size
// always suffices. Spaces, tabs and line breaks are skipped. Any other invalid character, or
// leftover text, fails the decode.
std::optional<std::string> decode_base64(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        " \r\n\t", &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// Splits at '\n' and strips a trailing '\r'. A final newline adds no empty line, so "a\nb\n" gives
// {"a", "b"}.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

platform::Result<void> verify_minisign(std::string_view data, std::string_view signature_b64,
                                       std::string_view public_key_b64) {
  // sodium_init returns 1 when already initialised, so only a negative result means failure.
  if (sodium_init() < 0) return Error{"the signature library could not be initialised"};

  const auto key_file = decode_base64(public_key_b64);
  if (!key_file) return Error{"the update public key is not valid Base64"};
  const auto key_lines = lines_of(*key_file);
  // The key file's second line decodes to "Ed", an eight-byte key id and the 32-byte Ed25519
  // public key.
  const auto key = key_lines.size() >= 2 ? decode_base64(key_lines[1]) : std::nullopt;
  if (!key || key->size() != 2 + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES || key->compare(0, 2, "Ed") != 0) {
    return Error{"the update public key is not a minisign public key"};
  }

  const auto signature_file = decode_base64(signature_b64);
  if (!signature_file) return Error{"the update signature is not valid Base64"};
  const auto lines = lines_of(*signature_file);
  // The signature file has four lines: untrusted comment, signature, trusted comment and global
  // signature.
  if (lines.size() < 4 || lines[2].substr(0, kTrustedCommentPrefix.size()) != kTrustedCommentPrefix) {
    return Error{"the update signature is not a minisign signature"};
  }
  const auto signature = decode_base64(lines[1]);
  const auto global_signature = decode_base64(lines[3]);
  if (!signature || signature->size() != 2 + kKeyIdBytes + crypto_sign_BYTES || !global_signature ||
      global_signature->size() != crypto_sign_BYTES) {
    return Error{"the update signature is not a minisign signature"};
  }
  const std::string_view algorithm = std::string_view(*signature).substr(0, 2);
  // "Ed" signs the data itself. "ED" signs its BLAKE2b hash, which suits large files.
  if (algorithm != "Ed" && algorithm != "ED") return Error{"the update signature uses an unknown algorithm"};
  // The signature's key id must equal the public key's, so a signature from another key is refused
  // before any cryptographic check.
  if (signature->compare(2, kKeyIdBytes, *key, 2, kKeyIdBytes) != 0) {
    return Error{"the update signature was made with another key"};
  }

  const unsigned char* public_key = bytes(*key) + 2 + kKeyIdBytes;
  const unsigned char* raw_signature = bytes(*signature) + 2 + kKeyIdBytes;
  int verified = -1;
  if (algorithm == "ED") {
    // The 64-byte BLAKE2b digest with no key, as minisign's prehashed mode uses.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), bytes(data), data.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(raw_signature, hash.data(), hash.size(), public_key);
  } else {
    verified = crypto_sign_verify_detached(raw_signature, bytes(data), data.size(), public_key);
  }
  if (verified != 0) return Error{"the update signature does not match the downloaded archive"};

  // The trusted comment is signed together with the signature itself.
  std::string global_message(reinterpret_cast<const char*>(raw_signature), crypto_sign_BYTES);
  // The text after "trusted comment: " is appended to the raw 64-byte signature. Altering the
  // comment or swapping the signature then breaks this check.
  global_message += lines[2].substr(kTrustedCommentPrefix.size());
  if (crypto_sign_verify_detached(bytes(*global_signature), bytes(global_message), global_message.size(),
                                  public_key) != 0) {
    return Error{"the update signature's trusted comment does not verify"};
  }
  return platform::success();
}

}  // namespace zobrin::facilities
