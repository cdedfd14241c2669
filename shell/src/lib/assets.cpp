/*
 * Maps request paths onto entries of a compiled-in asset table and returns their decompressed
 * bytes with a content type. resolve percent-decodes the path, refuses paths that could leave the
 * table, and binary-searches for the path and two fallbacks before settling on the index page.
 * lookup then Brotli-decompresses the entry into a buffer of its recorded size. content_type goes
 * by the file name's extension and falls back to sniffing the first bytes.
 */
#include "lib/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace zobrin::assets {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The raw text is checked for an encoded "/" or "\" because after decoding these look like real
// separators. The decoded text is checked for backslashes, NUL bytes and any "." or ".." segment,
// which also catches "%2e%2e".
bool escapes_the_table(std::string_view raw, std::string_view decoded) {
  std::string lowered(raw);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lowered.find("%2f") != std::string::npos || lowered.find("%5c") != std::string::npos) return true;
  if (decoded.find('\\') != std::string_view::npos || decoded.find('\0') != std::string_view::npos) return true;
  std::size_t start = 0;
  // `<=` lets the segment after the last "/" be checked; "/a/.." splits into "", "a" and "..", and
  // the third rejects.
  while (start <= decoded.size()) {
    const auto end = std::min(decoded.find('/', start), decoded.size());
    const auto segment = decoded.substr(start, end - start);
    if (segment == "." || segment == "..") return true;
    start = end + 1;
  }
  return false;
}

const AssetEntry* find(const AssetTable& table, std::string_view path) {
  // The binary search relies on the entries being sorted by path; only an exact match counts.
  auto found = std::lower_bound(table.entries.begin(), table.entries.end(), path,
                                [](const AssetEntry& entry, std::string_view key) { return entry.path < key; });
  return found != table.entries.end() && found->path == path ? &*found : nullptr;
}

struct Extension {
  std::string_view suffix;
  std::string_view type;
};

// Suffixes are tried in this order and the first match wins.
constexpr std::array kTypes{
    Extension{".html", "text/html"},          Extension{".htm", "text/html"},
    Extension{".js", "text/javascript"},      Extension{".mjs", "text/javascript"},
    Extension{".css", "text/css"},            Extension{".json", "application/json"},
    Extension{".map", "application/json"},    Extension{".webmanifest", "application/manifest+json"},
    Extension{".svg", "image/svg+xml"},       Extension{".png", "image/png"},
    Extension{".jpg", "image/jpeg"},          Extension{".jpeg", "image/jpeg"},
    Extension{".gif", "image/gif"},           Extension{".webp", "image/webp"},
    Extension{".avif", "image/avif"},         Extension{".ico", "image/vnd.microsoft.icon"},
    Extension{".woff", "font/woff"},          Extension{".woff2", "font/woff2"},
    Extension{".ttf", "font/ttf"},            Extension{".otf", "font/otf"},
    Extension{".wasm", "application/wasm"},   Extension{".txt", "text/plain"},
    Extension{".csv", "text/csv"},            Extension{".xml", "application/xml"},
    Extension{".mp3", "audio/mpeg"},          Extension{".wav", "audio/wav"},
    Extension{".ogg", "audio/ogg"},           Extension{".mp4", "video/mp4"},
    Extension{".webm", "video/webm"},         Extension{".pdf", "application/pdf"},
};

bool starts_with_bytes(std::string_view contents, std::string_view magic) { return contents.starts_with(magic); }

std::string sniff(std::string_view contents) {
  using namespace std::string_view_literals;
  if (starts_with_bytes(contents, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts_with_bytes(contents, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts_with_bytes(contents, "GIF87a"sv) || starts_with_bytes(contents, "GIF89a"sv)) return "image/gif";
  // WebP files start with "RIFF", four size bytes, then "WEBP", hence the 12-byte minimum.
  if (contents.size() >= 12 && contents.substr(0, 4) == "RIFF"sv && contents.substr(8, 4) == "WEBP"sv) {
    return "image/webp";
  }
  if (starts_with_bytes(contents, "wOF2"sv)) return "font/woff2";
  if (starts_with_bytes(contents, "wOFF"sv)) return "font/woff";
  if (starts_with_bytes(contents, "\0asm"sv)) return "application/wasm";
  if (starts_with_bytes(contents, "%PDF-"sv)) return "application/pdf";
  // Text: skip leading white space and look at the first characters.
  const auto first = contents.find_first_not_of(" \t\r\n");
  const auto text = first == std::string_view::npos ? std::string_view() : contents.substr(first);
  // Only the first 16 characters after leading white space are lowered and compared, enough for
  // "<!doctype html".
  std::string head(text.substr(0, 16));
  std::transform(head.begin(), head.end(), head.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (head.starts_with("<!doctype html") || head.starts_with("<html")) return "text/html";
  // An XML prolog counts as SVG only if "<svg" appears somewhere in the contents.
  if (head.starts_with("<svg") || (head.starts_with("<?xml") && contents.find("<svg") != std::string_view::npos)) {
    return "image/svg+xml";
  }
  if (head.starts_with("{") || head.starts_with("[")) return "application/json";
  // Scans at most the first 512 bytes for control characters other than 0x09 to 0x0d (tab through
  // carriage return); any one marks the file as binary.
  const bool binary = std::any_of(contents.begin(), contents.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(contents.size(), 512)),
                                  [](unsigned char c) { return c < 0x09 || (c > 0x0d && c < 0x20); });
  return binary ? "application/octet-stream" : "text/plain";
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" needs two more characters after it, so a trailing "%4" or a "%zz" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

const AssetEntry* resolve(const AssetTable& table, std::string_view request_path) {
  std::string_view raw = request_path;
  // Dropping one trailing slash lets "/docs/" try "/docs", "/docs.html" and "/docs/index.html";
  // "/" becomes "" and resolves to "/index.html".
  if (raw.ends_with('/')) raw.remove_suffix(1);
  const std::string path = percent_decode(raw);
  if (escapes_the_table(raw, path)) return nullptr;
  for (const std::string& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const AssetEntry* entry = find(table, candidate)) return entry;
  }
  // A path that does not escape but is unknown gets the index page, or nullptr when the table has
  // none.
  return find(table, "/index.html");
}

std::optional<platform::Asset> lookup(const AssetTable& table, std::string_view request_path) {
  const AssetEntry* entry = resolve(table, request_path);
  if (entry == nullptr) return std::nullopt;
  platform::Asset asset;
  asset.body.resize(entry->size);
  // On input this is the buffer's capacity, on output the number of bytes written; a count other
  // than the recorded size is treated as failure.
  std::size_t decoded_size = entry->size;
  const auto status =
      BrotliDecoderDecompress(entry->compressed_size, table.blob + entry->offset, &decoded_size,
                              reinterpret_cast<std::uint8_t*>(asset.body.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != entry->size) return std::nullopt;
  asset.mime_type = content_type(entry->path, asset.body);
  return asset;
}

std::string content_type(std::string_view path, std::string_view contents) {
  // Only the last path segment is lowered and matched, so a dot in a folder name does not decide
  // the type.
  std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& known : kTypes) {
    if (name.ends_with(known.suffix)) return std::string(known.type);
  }
  return sniff(contents);
}

}  // namespace zobrin::assets
