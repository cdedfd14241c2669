// The wire form of positions, sizes and monitors in facility replies (physical pixels).
#pragma once

#include "platform/types.h"

namespace zobrin::platform {

[[nodiscard]] Json to_json(const Position& position);  // {"x", "y"}
[[nodiscard]] Json to_json(const Size& size);          // {"width", "height"}
// {"name", "position", "size", "workArea": {"position", "size"}, "scaleFactor"}
[[nodiscard]] Json to_json(const Monitor& monitor);

}  // namespace zobrin::platform
