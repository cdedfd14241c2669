/*
 * Tests the UTF-8 repair helpers. valid_utf8 returns its input with each maximal ill-formed
 * subpart replaced by one kBad sequence. json_text serialises Json that holds raw invalid bytes by
 * repairing its strings that same way instead of throwing.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zobrin::platform {
namespace {

TEST(ValidUtf8, ReplacesEachMaximalIllFormedSubpartOnce) {
  struct Case {
    std::string_view input;
    std::string expected;  // owned: several are built from kBad below
  };
  constexpr std::string_view kBad = "\xEF\xBF\xBD";
  // Well-formed text, two-byte and four-byte sequences, pass through unchanged. A lead byte cut
  // off at the end, or a valid two-byte prefix followed by "a", yields a single kBad. Overlong
  // forms, surrogates and code points above U+10FFFF have no valid prefix, so each of their bytes
  // becomes one kBad.
  const std::array cases{
      Case{"plain", "plain"},
      Case{"caf\xC3\xA9", "caf\xC3\xA9"},
      Case{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      Case{"x/\xFF", std::string("x/").append(kBad)},
      Case{"code=\xC3", std::string("code=").append(kBad)},                       // cut at the end
      Case{"\xE2\x82" "a", std::string(kBad).append("a")},                        // one for the truncated pair
      Case{"\xC0\xAF", std::string(kBad).append(kBad)},                           // overlong
      Case{"\xED\xA0\x80", std::string(kBad).append(kBad).append(kBad)},          // a surrogate
      Case{"\xF4\x90\x80\x80", std::string(kBad).append(kBad).append(kBad).append(kBad)},  // above U+10FFFF
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
    EXPECT_EQ(valid_utf8(c.input), c.expected);
  }
}

TEST(JsonText, RepairsInvalidStringsInsteadOfThrowing) {
  // Both invalid bytes of the first string are repaired, and the valid second string is untouched.
  const Json value = Json::array({"zobrin://x/\xFF?code=\xC3", "ok"});
  EXPECT_EQ(json_text(value), "[\"zobrin://x/\xEF\xBF\xBD?code=\xEF\xBF\xBD\",\"ok\"]");
}

}  // namespace
}  // namespace zobrin::platform
