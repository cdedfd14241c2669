/*
 * Checks how the updater reads manifests. target_keys orders platform keys from most to least
 * specific. read_update_answer turns an HTTP status and body into an error, no offer, or an
 * UpdateOffer. Every case runs against running version 0.5.10 and the keys for linux, x86_64 and
 * appdir. manifest_with supplies a valid version, notes and pub_date, which each case extends or
 * overrides.
 */
#include "facilities/updater/manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace zobrin::facilities {
namespace {

using platform::Json;

// This gives two keys: the three-part key first, then the key without the bundle kind.
const std::vector<std::string> kKeys = target_keys("linux", "x86_64", "appdir");
constexpr const char* kRunning = "0.5.10";

// Json::update overwrites keys of the same name, so a case can replace the default version or
// pub_date while it adds url, signature or platforms.
Json manifest_with(const Json& extra = Json::object()) {
  Json manifest = {{"version", "v0.5.11"}, {"notes", "Fixes"}, {"pub_date", "2026-03-01T10:00:00Z"}};
  manifest.update(extra);
  return manifest;
}

TEST(TargetKeys, MostSpecificFirst) {
  EXPECT_EQ(kKeys, (std::vector<std::string>{"linux-x86_64-appdir", "linux-x86_64"}));
  EXPECT_EQ(this_build_target_keys().size(), 2U);
  // rfind with position 0 only tests for a prefix: this build's first key must begin with
  // "linux-".
  EXPECT_EQ(this_build_target_keys()[0].rfind("linux-", 0), 0U);
}

TEST(ReadUpdateAnswer, NoUpdate) {
  struct Case {
    const char* name;
    long status;
    std::string body;
  };
  // A 204, or a version not above 0.5.10, gives ok with an empty optional; v0.5.9 is lower even
  // with its v prefix.
  const Case cases[] = {
      {"204 No Content", 204, ""},
      {"equal version", 200, manifest_with({{"version", "0.5.10"}, {"url", "u"}, {"signature", "s"}}).dump()},
      {"older version", 200, manifest_with({{"version", "v0.5.9"}, {"url", "u"}, {"signature", "s"}}).dump()},
      {"equal version needs no url", 200, Json{{"version", "0.5.10"}}.dump()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = read_update_answer(c.status, c.body, kRunning, kKeys);
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_FALSE(answer.value().has_value());
  }
}

TEST(ReadUpdateAnswer, OffersANewerVersionWithItsArchive) {
  const Json manifest = manifest_with({{"url", "https://dl.example/app.tar.gz"}, {"signature", "c2ln"}});
  const auto answer = read_update_answer(200, manifest.dump(), kRunning, kKeys);
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  ASSERT_TRUE(answer.value().has_value());
  const UpdateOffer& offer = *answer.value();
  EXPECT_EQ(offer.version, "v0.5.11");
  EXPECT_EQ(offer.date, "2026-03-01T10:00:00Z");
  EXPECT_EQ(offer.body, "Fixes");
  EXPECT_EQ(offer.url, "https://dl.example/app.tar.gz");
  EXPECT_EQ(offer.signature, "c2ln");
  // raw_json holds the whole manifest, including fields the offer does not copy out.
  EXPECT_EQ(offer.raw_json, manifest);
}

TEST(ReadUpdateAnswer, ChoosesTheMostSpecificPlatformKey) {
  const Json both = manifest_with({{"platforms",
                                    {{"linux-x86_64", {{"url", "two-part"}, {"signature", "s2"}}},
                                     {"linux-x86_64-appdir", {{"url", "three-part"}, {"signature", "s3"}}}}}});
  // When both keys are present, the entry under the first key of kKeys wins.
  auto answer = read_update_answer(200, both.dump(), kRunning, kKeys);
  ASSERT_TRUE(answer.ok() && answer.value());
  EXPECT_EQ(answer.value()->url, "three-part");
  EXPECT_EQ(answer.value()->signature, "s3");

  // With only the two-part key present, the lookup falls back to the next key in order.
  const Json two_part_only = manifest_with({{"platforms", {{"linux-x86_64", {{"url", "two-part"}, {"signature", "s2"}}}}}});
  answer = read_update_answer(200, two_part_only.dump(), kRunning, kKeys);
  ASSERT_TRUE(answer.ok() && answer.value());
  EXPECT_EQ(answer.value()->url, "two-part");
}

TEST(ReadUpdateAnswer, Errors) {
  struct Case {
    const char* name;
    long status;
    std::string body;
    const char* error;  // exact text, or "" when any error will do
  };
  // A 404 carrying a valid manifest still fails with the status message, so a good body does not
  // make up for a bad status.
  const Case cases[] = {
      {"server error", 500, "", "update endpoint did not respond with a successful status code"},
      {"not found", 404, manifest_with().dump(), "update endpoint did not respond with a successful status code"},
      {"other architecture only", 200,
       manifest_with({{"platforms", {{"linux-aarch64", {{"url", "u"}, {"signature", "s"}}}}}}).dump(), ""},
      {"missing url", 200, manifest_with({{"signature", "s"}}).dump(), "the `url` field was not set on the updater response"},
      {"missing signature", 200, manifest_with({{"url", "u"}}).dump(),
       "the `signature` field was not set on the updater response"},
      {"bad pub_date", 200, manifest_with({{"pub_date", "1 March 2026"}, {"url", "u"}, {"signature", "s"}}).dump(), ""},
      {"impossible pub_date", 200, manifest_with({{"pub_date", "2026-02-30T10:00:00Z"}, {"url", "u"}, {"signature", "s"}}).dump(), ""},
      {"not JSON", 200, "<html>", ""},
      {"no version", 200, Json{{"url", "u"}, {"signature", "s"}}.dump(), ""},
      {"version not semantic", 200, manifest_with({{"version", "0.6"}, {"url", "u"}, {"signature", "s"}}).dump(), ""},
      {"platform entry without signature", 200,
       manifest_with({{"platforms", {{"linux-x86_64", {{"url", "u"}}}}}}).dump(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = read_update_answer(c.status, c.body, kRunning, kKeys);
    ASSERT_FALSE(answer.ok());
    // Cases with an empty expected text only have to fail; their wording is not pinned down.
    if (*c.error != '\0') {
      EXPECT_EQ(answer.error().message, c.error);
    }
  }
}

TEST(ReadUpdateAnswer, AcceptsRfc3339Forms) {
  // The accepted forms include a lower-case t with fractional seconds and a positive offset, and a
  // space separator with second 60 on a leap day and an offset that has minutes.
  for (const char* date : {"2026-03-01T10:00:00Z", "2026-03-01t10:00:00.123+02:00", "2024-02-29 23:59:60-05:30"}) {
    SCOPED_TRACE(date);
    const auto answer =
        read_update_answer(200, manifest_with({{"pub_date", date}, {"url", "u"}, {"signature", "s"}}).dump(), kRunning, kKeys);
    EXPECT_TRUE(answer.ok());
  }
}

}  // namespace
}  // namespace zobrin::facilities
