// Request paths of a page against a small asset table: a path never resolves to anything but one of
// the table's entries, and never outside it.
#include <brotli/encode.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lib/assets.h"

namespace {

// Owns the compressed bytes and the three entries that table points into, so blob and entries must
// live as long as table; the fuzzer keeps one static instance for every input.
struct Table {
  std::string blob;
  std::array<zobrin::AssetEntry, 3> entries{};
  zobrin::AssetTable table{};
  Table() {
    const std::array<std::pair<std::string_view, std::string_view>, 3> files{
        {{"/assets/app.js", "console.log(1)"}, {"/index.html", "<!doctype html>"}, {"/version.json", "{}"}}};
    for (std::size_t i = 0; i < files.size(); ++i) {
      // The buffer is sized to Brotli's worst case for this input length, so compression cannot
      // run out of room; the encoder then lowers length to the bytes it actually wrote.
      std::string compressed(BrotliEncoderMaxCompressedSize(files[i].second.size()), '\0');
      std::size_t length = compressed.size();
      BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, files[i].second.size(),
                            reinterpret_cast<const std::uint8_t*>(files[i].second.data()), &length,
                            reinterpret_cast<std::uint8_t*>(compressed.data()));
      // blob.size() before the append is where this entry's bytes start, e.g. 0 for the first
      // file, then the first file's compressed length for the second.
      entries[i] = zobrin::AssetEntry{files[i].first, blob.size(), length, files[i].second.size()};
      blob.append(compressed.data(), length);
    }
    // The table takes blob's data pointer only after the loop, because each append may move blob's
    // storage.
    table = zobrin::AssetTable{entries, reinterpret_cast<const unsigned char*>(blob.data())};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Table fixture;
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const zobrin::AssetEntry* entry = zobrin::assets::resolve(fixture.table, path);
  // Any non-null result must be the address of one of the three fixture entries.
  if (entry != nullptr && (entry < fixture.entries.data() || entry >= fixture.entries.data() + fixture.entries.size())) {
    std::abort();
  }
  (void)zobrin::assets::lookup(fixture.table, path);
  return 0;
}
