// Serving the application's own content from the asset table.
#include <gtest/gtest.h>

#include <string_view>

#include "fixture.h"
#include "lib/assets.h"

namespace {

namespace assets = zobrin::assets;

// One lookup row: the path a page asks for and the table path expected to be served for it.
struct LookupCase {
  std::string_view request;
  std::string_view served;  // "" when not found
};

// Existing paths are served as they are. An empty path, "/" and paths with no file behind them
// fall back to /index.html. One trailing slash is dropped, then .html or /index.html is tried (the
// /login and /docs rows), but "//" at the end gets the index page. Escapes are decoded before
// matching, and "%zz" stays as text, so that path just gets the index page. Dot segments, raw or
// encoded backslashes, encoded slashes and NUL are refused, with no fallback.
constexpr LookupCase kLookups[] = {
    {"/index.html", "/index.html"},
    {"/", "/index.html"},
    {"", "/index.html"},
    {"/version.json", "/version.json"},
    {"/version.json/", "/version.json"},
    {"/assets/app.js", "/assets/app.js"},
    {"/login", "/login.html"},
    {"/login/", "/login.html"},
    {"/docs", "/docs/index.html"},
    {"/docs/", "/docs/index.html"},
    {"/admin/workspaces", "/index.html"},
    {"/w/acme/sessions/12", "/index.html"},
    {"/a%20b.txt", "/a b.txt"},
    {"/%61ssets/app.js", "/assets/app.js"},
    {"/assets/app.js//", "/index.html"},
    {"/assets/missing.js", "/index.html"},
    {"/bad%zzescape", "/index.html"},
    {"/../index.html", ""},
    {"/assets/../version.json", ""},
    {"/assets/%2e%2e/version.json", ""},
    {"/./index.html", ""},
    {"/assets%2Fapp.js", ""},
    {"/assets%2fapp.js", ""},
    {"/assets%5Capp.js", ""},
    {"/assets\\app.js", ""},
    {"/index.html%00", ""},
    {"/..", ""},
};

// For refused rows, both resolve and the full lookup must come back empty, so no index-page
// fallback can slip in.
TEST(Assets, LookupTable) {
  const auto& table = zobrin::testing::fixture_assets();
  for (const auto& c : kLookups) {
    SCOPED_TRACE(std::string(c.request));
    const zobrin::AssetEntry* entry = assets::resolve(table, c.request);
    if (c.served.empty()) {
      EXPECT_EQ(entry, nullptr);
      EXPECT_FALSE(assets::lookup(table, c.request).has_value());
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->path, c.served);
    }
  }
}

// /admin/workspaces has no file, so it gets the index page's body and type. /blob has no extension
// yet is typed image/png.
TEST(Assets, ServesDecompressedBytesWithTheirType) {
  const auto& table = zobrin::testing::fixture_assets();
  auto version = assets::lookup(table, "/version.json");
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->body, R"({"version":"desktop-v0.5.10"})");
  EXPECT_EQ(version->mime_type, "application/json");
  auto index = assets::lookup(table, "/admin/workspaces");
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->body, "<!doctype html><title>Zobrin</title>");
  EXPECT_EQ(index->mime_type, "text/html");
  EXPECT_EQ(assets::lookup(table, "/assets/app.js")->mime_type, "text/javascript");
  EXPECT_EQ(assets::lookup(table, "/blob")->mime_type, "image/png");
}

// Without /index.html in the table, an unknown path has nothing to fall back to.
TEST(Assets, NoIndexPageMeansNotFound) {
  const zobrin::AssetEntry entries[] = {{"/other.txt", 0, 0, 0}};
  const unsigned char blob[] = {0};
  const zobrin::AssetTable table{entries, blob};
  EXPECT_EQ(assets::resolve(table, "/anything"), nullptr);
}

// The entry points at bytes that do not decompress. lookup then returns nothing instead of a
// damaged asset.
TEST(Assets, CorruptDataIsNotServed) {
  const unsigned char blob[] = {0xff, 0xff, 0xff, 0xff};
  const zobrin::AssetEntry entries[] = {{"/index.html", 0, 4, 10}};
  const zobrin::AssetTable table{entries, blob};
  EXPECT_FALSE(assets::lookup(table, "/").has_value());
}

struct TypeCase {
  std::string_view name;
  std::string_view contents;
  std::string_view type;
};

// A known extension decides the type, whatever its case ("/x/app.JS"). A name without one is typed
// by sniffing its first bytes. Leading white space is skipped before "<svg", printable text gives
// text/plain, and control bytes give application/octet-stream.
constexpr TypeCase kTypes[] = {
    {"/index.html", "", "text/html"},
    {"/x/app.JS", "", "text/javascript"},
    {"/a.mjs", "", "text/javascript"},
    {"/a.css", "", "text/css"},
    {"/a.json", "", "application/json"},
    {"/a.svg", "", "image/svg+xml"},
    {"/a.png", "", "image/png"},
    {"/a.woff2", "", "font/woff2"},
    {"/a.ico", "", "image/vnd.microsoft.icon"},
    {"/a.wasm", "", "application/wasm"},
    {"/a.webmanifest", "", "application/manifest+json"},
    {"/noext", "<!DOCTYPE html><p>", "text/html"},
    {"/noext", "  <svg xmlns='x'>", "image/svg+xml"},
    {"/noext", "{\"a\":1}", "application/json"},
    {"/noext", "GIF89a....", "image/gif"},
    {"/noext", "wOF2....", "font/woff2"},
    {"/noext", "plain words", "text/plain"},
    {"/noext", std::string_view("\x01\x02\x03", 3), "application/octet-stream"},
};

TEST(Assets, ContentTypeFromNameThenContents) {
  for (const auto& c : kTypes) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(c.contents));
    EXPECT_EQ(assets::content_type(c.name, c.contents), c.type);
  }
}

// A "%" without two hex digits after it is kept literally. Escapes decode to raw bytes, so a
// multi-byte character comes out as its separate bytes.
TEST(Assets, PercentDecoding) {
  EXPECT_EQ(assets::percent_decode("/a%20b"), "/a b");
  EXPECT_EQ(assets::percent_decode("%e2%80%a6"), "\xe2\x80\xa6");
  EXPECT_EQ(assets::percent_decode("100%"), "100%");
  EXPECT_EQ(assets::percent_decode("%4"), "%4");
  EXPECT_EQ(assets::percent_decode("%zz"), "%zz");
}

// The backend's asset request uses the same resolution, including refusing dot segments.
TEST(Assets, ThroughTheBackend) {
  zobrin::testing::Shell shell;
  auto asset = shell.backend->request_asset("/version.json");
  ASSERT_TRUE(asset.has_value());
  EXPECT_EQ(asset->mime_type, "application/json");
  EXPECT_FALSE(shell.backend->request_asset("/../secret").has_value());
}

// Checks the table built into the program rather than the test fixture.
TEST(Assets, TheCompiledInTableHasTheWebClient) {
  const auto& table = zobrin::web_assets();
  ASSERT_FALSE(table.entries.empty());
  auto index = assets::lookup(table, "/");
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(index->mime_type, "text/html");
  auto version = assets::lookup(table, "/version.json");
  ASSERT_TRUE(version.has_value());
  EXPECT_NE(version->body.find("desktop-v0.5.10"), std::string::npos);
  // The generated entries must stay ordered by path; this fails if they are not.
  EXPECT_TRUE(std::is_sorted(table.entries.begin(), table.entries.end(),
                             [](const auto& a, const auto& b) { return a.path < b.path; }));
}

}  // namespace
