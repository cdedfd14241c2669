/*
 * Makes throwaway Ed25519 keys with libsodium and writes minisign-format public keys and
 * signatures, each returned as Base64 of the whole text file. Keys and an 8-byte key id are made
 * at construction. public_key_b64 and sign_b64 then put the algorithm tag, the key id and the key
 * or signature bytes into the Base64 line that minisign expects.
 */
#include "test_signer.h"

#include <stdexcept>

namespace zobrin::facilities::testing {
namespace {

std::string bytes_of(const unsigned char* data, std::size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace

std::string to_base64(std::string_view bytes) {
  // The encoded length includes room for a terminating NUL, which is trimmed off below.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

TestSigner::TestSigner() {
  // sodium_init must succeed before the key and random calls are made.
  if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
  crypto_sign_keypair(public_key_.data(), secret_key_.data());
  randombytes_buf(key_id_.data(), key_id_.size());
}

std::string TestSigner::public_key_b64() const {
  // The key line is the "Ed" tag, the key id and the public key, Base64-encoded. The file text is
  // then encoded again as a whole.
  const std::string key = "Ed" + bytes_of(key_id_.data(), key_id_.size()) + bytes_of(public_key_.data(), public_key_.size());
  return to_base64("untrusted comment: minisign public key for tests\n" + to_base64(key) + "\n");
}

std::string TestSigner::sign_b64(std::string_view data, bool prehashed, std::string_view trusted_comment) const {
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash{};
  std::string message(data);
  if (prehashed) {
    // Prehashing signs the 64-byte BLAKE2b hash of the data instead of the data itself.
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       nullptr, 0);
    message = bytes_of(hash.data(), hash.size());
  }
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), secret_key_.data());
  // The tag marks the variant: "ED" for a prehashed signature, "Ed" for a legacy one.
  const std::string signature_block =
      std::string(prehashed ? "ED" : "Ed") + bytes_of(key_id_.data(), key_id_.size()) + bytes_of(signature.data(), signature.size());

  // The global signature covers the signature bytes followed by the trusted comment, so a changed
  // comment breaks it even when the data signature still holds.
  const std::string global_message = bytes_of(signature.data(), signature.size()) + std::string(trusted_comment);
  std::array<unsigned char, crypto_sign_BYTES> global{};
  crypto_sign_detached(global.data(), nullptr, reinterpret_cast<const unsigned char*>(global_message.data()),
                       global_message.size(), secret_key_.data());

  return to_base64("untrusted comment: signature from a test key\n" + to_base64(signature_block) +
                   "\ntrusted comment: " + std::string(trusted_comment) + "\n" +
                   to_base64(bytes_of(global.data(), global.size())) + "\n");
}

}  // namespace zobrin::facilities::testing
