// PNG files to 8-bit RGBA pixels (through libpng's simplified interface).
#pragma once

#include <string>
#include <string_view>

#include "platform/result.h"

namespace zobrin::platform {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::string pixels;  // width × height × 4 bytes, rows top to bottom
};

[[nodiscard]] Result<RgbaImage> decode_png(std::string_view bytes);

}  // namespace zobrin::platform
