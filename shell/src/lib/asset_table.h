// The compiled-in table of the web client's files, each stored Brotli-compressed.
// Generated at build time by shell/tools/asset_gen from web/dist.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace zobrin {

struct AssetEntry {
  std::string_view path;        // starts with "/", e.g. "/index.html"
  std::size_t offset;           // of the compressed bytes in the table's blob
  std::size_t compressed_size;
  std::size_t size;             // once decompressed
};

struct AssetTable {
  std::span<const AssetEntry> entries;  // sorted by path
  const unsigned char* blob;
};

// The web client's files (web/dist at build time).
[[nodiscard]] const AssetTable& web_assets();

}  // namespace zobrin
