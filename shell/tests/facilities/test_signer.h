#pragma once
// Throwaway minisign keys for tests: writes public keys and signatures in minisign's file formats.
#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

namespace zobrin::facilities::testing {

class TestSigner {
 public:
  TestSigner();
  // Base64 of the minisign public-key file, as the updater settings hold it.
  [[nodiscard]] std::string public_key_b64() const;
  // Base64 of a minisign signature file over `data`; `prehashed` signs its BLAKE2b-512 hash ("ED").
  [[nodiscard]] std::string sign_b64(std::string_view data, bool prehashed = true,
                                     std::string_view trusted_comment = "timestamp:0\tfile:app.tar.gz") const;

 private:
  std::array<unsigned char, 8> key_id_{};
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key_{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_key_{};
};

[[nodiscard]] std::string to_base64(std::string_view bytes);

}  // namespace zobrin::facilities::testing
