/*
 * Decodes an in-memory PNG into 8-bit RGBA through libpng's simplified interface.
 * png_image_begin_read_from_memory reads the header. The size is then checked before any pixel
 * buffer is allocated. Finally the output format is set to RGBA and png_image_finish_read fills
 * the buffer.
 */
#include "platform/core/png_codec.h"

#include <png.h>


namespace zobrin::platform {

namespace {
// Larger pictures are refused rather than allocated: a page hands these over, and icons are small.
constexpr png_uint_32 kMaxEdge = 8192;
}  // namespace

Result<RgbaImage> decode_png(std::string_view bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    return Error{std::string("not a PNG image: ") + image.message};
  }
  if (image.width == 0 || image.height == 0 || image.width > kMaxEdge || image.height > kMaxEdge) {
    png_image_free(&image);
    return Error{"the image must be between 1 and 8192 pixels on each side"};
  }
  image.format = PNG_FORMAT_RGBA;
  RgbaImage decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  // PNG_IMAGE_SIZE depends on the format, so it must come after the RGBA assignment. At 4 bytes
  // per pixel, a 16×16 image takes 1024 bytes.
  decoded.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows. No background colour and no colour map are
  // passed.
  if (png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) == 0) {
    return Error{std::string("the PNG image is damaged: ") + image.message};
  }
  return decoded;
}

}  // namespace zobrin::platform
