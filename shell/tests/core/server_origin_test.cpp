/*
 * Tests the server-origin helpers. parse reduces a URL to a bare http or https origin, or rejects
 * it. choose picks between an environment value and the settings-file JSON. page_script renders
 * the page's frozen config assignment. commands::external_allowed decides whether a URL may open
 * in the browser, given the configured server.
 */
#include "lib/server_origin.h"

#include <gtest/gtest.h>

#include "lib/commands.h"

namespace zobrin::server_origin {
namespace {

// Each case is traced by its input. A trailing slash is dropped, and scheme and host are
// lower-cased. The default port 443 disappears for https. Any path, query, user info, non-http
// scheme or missing scheme gives nullopt, and so does the empty string.
TEST(ServerOrigin, AcceptsOnlyAnHttpOrigin) {
  struct Case {
    const char* value;
    std::optional<std::string> origin;
  };
  const Case cases[] = {
      {"http://192.168.1.5:3000", "http://192.168.1.5:3000"},
      {"http://192.168.1.5:3000/", "http://192.168.1.5:3000"},
      {"HTTPS://Tracker.Example.COM:443", "https://tracker.example.com"},
      {"http://tracker.lan", "http://tracker.lan"},
      {"http://tracker.lan/v1", std::nullopt},
      {"http://tracker.lan/?x", std::nullopt},
      {"http://user:pw@tracker.lan", std::nullopt},
      {"ftp://tracker.lan", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"tracker.lan:3000", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(parse(c.value), c.origin);
  }
}

TEST(ServerOrigin, TheEnvironmentWinsOverTheSettingsFile) {
  const std::string_view file = R"({"serverOrigin":"http://file.lan:3000"})";
  EXPECT_EQ(choose("http://env.lan:3000", file), std::optional<std::string>("http://env.lan:3000"));
  EXPECT_EQ(choose(std::nullopt, file), std::optional<std::string>("http://file.lan:3000"));
  // An empty environment value counts as unset, so the settings file is read instead.
  EXPECT_EQ(choose("", file), std::optional<std::string>("http://file.lan:3000"));
  // A bad value is ignored, not replaced by the other source: the compiled-in server stays.
  EXPECT_EQ(choose("not an origin", file), std::nullopt);
  // Unparsable JSON and a serverOrigin that is not a string both end in nullopt, as does having no
  // source at all.
  EXPECT_EQ(choose(std::nullopt, "{not json"), std::nullopt);
  EXPECT_EQ(choose(std::nullopt, R"({"serverOrigin":3000})"), std::nullopt);
  EXPECT_EQ(choose(std::nullopt, std::nullopt), std::nullopt);
}

TEST(ServerOrigin, PageScriptSetsTheConfigObject) {
  EXPECT_EQ(page_script("http://a.lan:3000"),
            R"(window.__ZOBRIN_CONFIG__ = Object.freeze({ serverOrigin: "http://a.lan:3000" });)");
}

TEST(ServerOrigin, TheConfiguredServerMayOpenInTheBrowser) {
  const std::optional<std::string> server = "http://192.168.1.5:3000";
  // Opening needs a configured server, and the URL must be under it with a path; the bare origin
  // itself is refused.
  EXPECT_TRUE(commands::external_allowed("http://192.168.1.5:3000/desktop-auth", server));
  EXPECT_FALSE(commands::external_allowed("http://192.168.1.5:3000/desktop-auth", std::nullopt));
  EXPECT_FALSE(commands::external_allowed("http://192.168.1.5:3000", server));
  // Port 30000 begins with the text of port 3000, so this case shows the check is not a plain
  // string-prefix match.
  EXPECT_FALSE(commands::external_allowed("http://192.168.1.5:30000/", server));
}

}  // namespace
}  // namespace zobrin::server_origin
