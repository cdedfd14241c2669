// Text that crosses into JSON, GVariant or a page: always valid UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace zobrin::platform {

// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD, one per maximal subpart, as the
// Encoding standard's UTF-8 decoder does (so "\xc3" at the end becomes one U+FFFD).
[[nodiscard]] std::string valid_utf8(std::string_view text);

// Compact JSON text of `value`; strings that are not valid UTF-8 are repaired as valid_utf8 does
// instead of throwing.
[[nodiscard]] std::string json_text(const Json& value);

}  // namespace zobrin::platform
