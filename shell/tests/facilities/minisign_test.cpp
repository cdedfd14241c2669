/*
 * Checks that verify_minisign accepts a signature only over exactly the signed bytes, made with
 * the matching key, in well-formed Base64 signature and key files. Fresh TestSigner keys produce
 * both prehashed and legacy signatures, and the cases change one input at a time.
 */
#include "facilities/updater/minisign.h"

#include <gtest/gtest.h>

#include "test_signer.h"

namespace zobrin::facilities {
namespace {

using testing::TestSigner;
using testing::to_base64;

// The trailing control bytes make the data non-text, so nothing depends on line handling.
const std::string kArchive = "the exact bytes of an update archive\x01\x02";

TEST(VerifyMinisign, AcceptsPrehashedAndLegacySignaturesOfTheExactBytes) {
  const TestSigner signer;
  // The prehashed form and the legacy form must both verify against the same public key.
  EXPECT_TRUE(verify_minisign(kArchive, signer.sign_b64(kArchive, true), signer.public_key_b64()).ok());
  EXPECT_TRUE(verify_minisign(kArchive, signer.sign_b64(kArchive, false), signer.public_key_b64()).ok());
}

TEST(VerifyMinisign, RefusesOtherBytesOtherKeysAndBrokenInput) {
  const TestSigner signer;
  const TestSigner stranger;
  std::string tampered = kArchive;
  // Flipping the lowest bit of the fourth byte keeps the length, so only the signature can tell
  // the data apart.
  tampered[3] ^= 1;

  struct Case {
    const char* name;
    std::string data;
    std::string signature;
    std::string key;
  };
  const Case cases[] = {
      {"one byte changed", tampered, signer.sign_b64(kArchive), signer.public_key_b64()},
      {"one byte appended", kArchive + "x", signer.sign_b64(kArchive), signer.public_key_b64()},
      {"made with another key", kArchive, stranger.sign_b64(kArchive), signer.public_key_b64()},
      {"not Base64", kArchive, "%%%", signer.public_key_b64()},
      {"not a signature file", kArchive, to_base64("hello\n"), signer.public_key_b64()},
      {"key not Base64", kArchive, signer.sign_b64(kArchive), "***"},
      {"key too short", kArchive, signer.sign_b64(kArchive), to_base64("untrusted comment: k\nRWQ=\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(verify_minisign(c.data, c.signature, c.key).ok());
  }
}

TEST(VerifyMinisign, RefusesAnAlteredTrustedComment) {
  const TestSigner signer;
  const std::string good = signer.sign_b64(kArchive, true, "file:a");
  // Rebuild the file with the comment line changed; the global signature no longer matches.
  std::string file;
  // The decoded file is shorter than its Base64 text, so this size is enough, and the string is
  // trimmed to the real length after decoding.
  file.resize(good.size());
  std::size_t length = 0;
  ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(file.data()), file.size(), good.data(), good.size(),
                              nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  file.resize(length);
  // The new comment has the same length, so every other byte of the file stays the same and only
  // the global signature goes stale.
  file.replace(file.find("file:a"), 6, "file:b");
  EXPECT_FALSE(verify_minisign(kArchive, to_base64(file), signer.public_key_b64()).ok());
}

}  // namespace
}  // namespace zobrin::facilities
