// Serving the application's own content from an asset table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/asset_table.h"
#include "platform/types.h"

namespace zobrin::assets {

// The entry of `table` a request path resolves to:
//   1. remove one trailing "/", then percent-decode;
//   2. try the path itself, then with ".html", then with "/index.html" appended;
//   3. otherwise the index page "/index.html".
// A path that tries to leave the table (a "." or ".." segment, an encoded "/" or "\", a NUL byte) is
// not found; so is everything when the table has no index page.
[[nodiscard]] const AssetEntry* resolve(const AssetTable& table, std::string_view request_path);

// resolve() and decompress: the file's bytes and content type, or nullopt.
[[nodiscard]] std::optional<platform::Asset> lookup(const AssetTable& table, std::string_view request_path);

// The content type of a file, from its name and, when the name does not tell, its first bytes.
[[nodiscard]] std::string content_type(std::string_view path, std::string_view contents);

// Percent-decodes `text`; malformed escapes stay as they are.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace zobrin::assets
