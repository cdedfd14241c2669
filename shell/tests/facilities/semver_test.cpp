/*
 * Checks parse_semver and compare against semantic-version rules: text written back by to_string,
 * rejected forms, and precedence along an ascending list in which each neighbour is compared both
 * ways round.
 */
#include "facilities/updater/semver.h"

#include <gtest/gtest.h>

#include <array>

namespace zobrin::facilities {
namespace {

TEST(SemVer, ParsesAndWritesBackIncludingLeadingV) {
  struct Case {
    const char* input;
    const char* text;
  };
  constexpr std::array cases{
      Case{"0.5.10", "0.5.10"},
      Case{"v0.5.11", "0.5.11"},
      Case{"1.2.3-beta.1+build.7", "1.2.3-beta.1+build.7"},
      Case{"1.0.0+20260101", "1.0.0+20260101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto version = parse_semver(c.input);
    ASSERT_TRUE(version.has_value());
    // A leading lower-case v is accepted and dropped on output, while pre-release and build parts
    // are written back unchanged.
    EXPECT_EQ(version->to_string(), c.text);
  }
  // The rejected forms cover a missing or extra core part, leading zeros, an empty or
  // numeric-with-leading-zero pre-release, an empty build part, an upper-case or doubled v, a
  // non-digit part, surrounding space and an empty identifier.
  for (const char* bad : {"", "v", "1.2", "1.2.3.4", "01.2.3", "1.2.3-", "1.2.3-01", "1.2.3+", "V1.2.3", "vv1.2.3",
                          "1.2.x", " 1.2.3", "1.2.3-a..b"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_semver(bad).has_value());
  }
}

TEST(SemVer, PrecedenceOrder) {
  // Each version is lower than the next one.
  constexpr std::array ascending{"0.5.9",       "0.5.10",      "0.5.11-alpha", "0.5.11-alpha.1", "0.5.11-alpha.beta",
                                 "0.5.11-beta", "0.5.11-beta.2", "0.5.11-beta.11", "0.5.11-rc.1", "0.5.11",
                                 "0.6.0",       "1.0.0"};
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    SCOPED_TRACE(std::string(ascending[i]) + " < " + ascending[i + 1]);
    EXPECT_TRUE(compare(*parse_semver(ascending[i]), *parse_semver(ascending[i + 1])) < 0);
    EXPECT_TRUE(compare(*parse_semver(ascending[i + 1]), *parse_semver(ascending[i])) > 0);
  }
  // Neither build metadata nor a leading v affects precedence.
  EXPECT_TRUE(compare(*parse_semver("v1.0.0+a"), *parse_semver("1.0.0+b")) == 0);
}

}  // namespace
}  // namespace zobrin::facilities
