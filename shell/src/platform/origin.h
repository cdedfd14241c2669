// URL helpers shared by the window-shell layer.
#pragma once

#include <string>
#include <string_view>

namespace zobrin::platform {

// The origin ("scheme://host[:port]") of an absolute URL, scheme and host lower-cased as browsers do;
// "" when `url` has no "scheme://" authority (about:blank, data:, malformed input). A blob: address
// has the origin of the address inside it.
[[nodiscard]] std::string origin_of(std::string_view url);

}  // namespace zobrin::platform
