#pragma once
// Parses an absolute address and writes it back in normalised form, as the WHATWG URL standard does for
// the cases deep links meet: lower-case scheme, lower-case host for the special schemes (http, https,
// ws, wss, ftp, file), no default port, "." and ".." path segments resolved, characters outside the
// allowed sets percent-encoded, and opaque paths ("zobrin:foo") and hosts of other schemes kept as given.
#include <optional>
#include <string>
#include <string_view>

namespace zobrin::desktop {

// Empty when `address` is not an absolute address.
[[nodiscard]] std::optional<std::string> normalize_url(std::string_view address);

}  // namespace zobrin::desktop
