/*
 * Compresses a fixed set of in-memory files with Brotli into one contiguous blob, once per
 * process, and builds the real shell on a headless backend around that table. The Shell
 * constructor hands the table to context::make, builds the app from assemble() with a backend
 * whose ownership moves into the app, and then starts that backend. The destructor shuts down only
 * an app that was built, and open_quick adds a second window.
 */
#include "fixture.h"

#include <brotli/encode.h>

#include <array>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

#include "lib/context.h"
#include "lib/shell.h"

namespace zobrin::testing {

namespace {

struct Source {
  std::string_view path;
  std::string_view body;
};

using namespace std::string_view_literals;

constexpr std::array kSources{
    Source{"/a b.txt", "spaced"sv},
    Source{"/assets/app.js", "console.log('app');"sv},
    Source{"/blob", "\x89PNG\r\n\x1a\n...."sv},
    Source{"/docs/index.html", "<!doctype html><title>docs</title>"sv},
    Source{"/index.html", "<!doctype html><title>Zobrin</title>"sv},
    Source{"/login.html", "<!doctype html><title>login</title>"sv},
    Source{"/version.json", "{\"version\":\"desktop-v0.5.10\"}"sv},
};

struct Built {
  std::vector<AssetEntry> entries;
  std::string blob;
  AssetTable table;
};

Built build_table() {
  Built built;
  for (const auto& source : kSources) {
    // size goes in as the buffer's capacity (Brotli's worst case plus slack) and comes back as the
    // number of bytes written, which the resize below keeps.
    std::string compressed(BrotliEncoderMaxCompressedSize(source.body.size()) + 16, '\0');
    std::size_t size = compressed.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, source.body.size(),
                          reinterpret_cast<const std::uint8_t*>(source.body.data()), &size,
                          reinterpret_cast<std::uint8_t*>(compressed.data()));
    compressed.resize(size);
    // Offsets are the blob's length before appending, so the first entry starts at 0 and the
    // second at the first entry's compressed size.
    built.entries.push_back({source.path, built.blob.size(), size, source.body.size()});
    built.blob += compressed;
  }
  return built;
}

}  // namespace

const AssetTable& fixture_assets() {
  static Built built = [] {
    Built b = build_table();
    b.table = AssetTable{b.entries, reinterpret_cast<const unsigned char*>(b.blob.data())};
    return b;
  }();
  // The lambda's table points into the local b, whose storage may move when it is returned into
  // the static, so the table is re-pointed at the static's own entries and blob.
  built.table = AssetTable{built.entries, reinterpret_cast<const unsigned char*>(built.blob.data())};
  return built.table;
}

Shell::Shell() {
  auto owned = std::make_unique<platform::headless::HeadlessBackend>();
  backend = owned.get();
  auto context = context::make(fixture_assets());
  EXPECT_TRUE(context.ok());
  auto built = assemble().build(std::move(context).value(), std::move(owned));
  EXPECT_TRUE(built.ok()) << (built.ok() ? "" : built.error().message);
  app.emplace(built.value());
  backend->start();
}

Shell::~Shell() {
  if (app) app->shutdown();
}

void Shell::open_quick() {
  platform::WindowConfig quick;
  quick.label = "quick";
  quick.url = "/quick";
  quick.size = {620, 168};
  ASSERT_TRUE(app->create_window(quick).ok());
}

}  // namespace zobrin::testing
