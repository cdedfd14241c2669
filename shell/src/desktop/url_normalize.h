#pragma once
// Parses an absolute address and writes it back as the WHATWG URL standard's basic URL parser and
// serialiser do: tabs and newlines removed and surrounding blanks trimmed; lower-case scheme; for the
// special schemes (http, https, ws, wss, ftp, file) "\" read as "/", lower-case ASCII hosts, IPv4 hosts
// in dotted form and default ports dropped; "." and ".." path segments resolved; opaque paths
// ("zobrin:foo") and the hosts of other schemes kept as given; and every byte outside each part's
// allowed set percent-encoded (existing "%XX" escapes stay as they are). Not covered: hosts that need
// IDNA (non-ASCII hosts of special schemes are refused) and the canonical form of IPv6 hosts (kept as
// written, lower-cased).
#include <optional>
#include <string>
#include <string_view>

namespace zobrin::desktop {

// Empty when `address` is not an absolute address the standard accepts.
[[nodiscard]] std::optional<std::string> normalize_url(std::string_view address);

}  // namespace zobrin::desktop
