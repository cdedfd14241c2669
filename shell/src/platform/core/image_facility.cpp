// The image facility: pages hand over images (raw RGBA, PNG bytes or a PNG file) and hold them by
// resource id; rgba and size read them back, resources|close lets go of them.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/args.h"
#include "platform/core/command_table.h"
#include "platform/core/core_facilities.h"
#include "platform/core/png_codec.h"

namespace zobrin::platform {

namespace {

// 64 << 20 bytes is 64 MiB, the limit named in from_path's error text.
constexpr std::uintmax_t kMaxFileBytes = 64U << 20U;
// Bounding each side by 8192 keeps width × height × 4 at no more than 268435456, far inside int64,
// so the length check cannot overflow.
constexpr std::int64_t kMaxEdge = 8192;

// Each element must be a non-negative integer of at most 255. A float or string fails as an
// invalid type; -1 or 256 fails as "invalid value: integer `256`, expected u8". The first bad
// element ends the decode.
Result<std::string> byte_list(const Invocation& call, std::string_view key) {
  const auto found = call.args.find(key);
  if (found == call.args.end()) return Error{args::missing_key(call.command, key)};
  if (!found->is_array()) return Error{args::invalid(call.command, key, args::invalid_type(*found, "a sequence of bytes"))};
  std::string bytes;
  bytes.reserve(found->size());
  for (const auto& item : *found) {
    if (!item.is_number_integer()) return Error{args::invalid(call.command, key, args::invalid_type(item, "u8"))};
    if (!item.is_number_unsigned() || item.get<std::uint64_t>() > 255) {
      return Error{args::invalid(call.command, key, "invalid value: integer `" + item.dump() + "`, expected u8")};
    }
    bytes.push_back(static_cast<char>(item.get<std::uint8_t>()));
  }
  return bytes;
}

// Stores a decoded image in the application's resource table and answers its resource id. A decode
// error passes through unchanged.
Result<Json> hold(const App& app, Result<RgbaImage> image) {
  if (!image) return image.error();
  return Json(app.resources().add(std::make_shared<RgbaImage>(std::move(image).value())));
}

// The rid is decoded first. When the table yields no image for it, the error names the id, e.g.
// "no image with rid 7".
Result<std::shared_ptr<const RgbaImage>> held(const App& app, const Invocation& call) {
  auto rid = args::required_i64(call.args, call.command, "rid");
  if (!rid) return rid.error();
  auto image = app.resources().get<RgbaImage>(rid.value());
  if (!image) return Error{"no image with rid " + std::to_string(rid.value())};
  return std::shared_ptr<const RgbaImage>(std::move(image));
}

// Checks run in order: pixels, width, height, bounds, then length. For example, width 2 and height
// 3 need exactly 24 bytes, or the call fails.
Result<Json> from_rgba(const App& app, const Invocation& call) {
  auto pixels = byte_list(call, "rgba");
  if (!pixels) return pixels.error();
  auto width = args::required_i64(call.args, call.command, "width");
  if (!width) return width.error();
  auto height = args::required_i64(call.args, call.command, "height");
  if (!height) return height.error();
  if (width.value() < 1 || width.value() > kMaxEdge || height.value() < 1 || height.value() > kMaxEdge) {
    return Error{"the image must be between 1 and 8192 pixels on each side"};
  }
  if (pixels.value().size() != static_cast<std::size_t>(width.value() * height.value() * 4)) {
    return Error{"the pixels do not match the image size: expected width × height × 4 bytes"};
  }
  return hold(app, RgbaImage{static_cast<int>(width.value()), static_cast<int>(height.value()), std::move(pixels).value()});
}

Result<Json> from_bytes(const App& app, const Invocation& call) {
  auto bytes = byte_list(call, "bytes");
  if (!bytes) return bytes.error();
  return hold(app, decode_png(bytes.value()));
}

// The file's size is read before opening it, so a missing file fails with the system's message and
// a file over 64 MiB is never read.
Result<Json> from_path(const App& app, const Invocation& call) {
  auto path = args::required_string(call.args, call.command, "path");
  if (!path) return path.error();
  std::error_code error;
  const auto size = std::filesystem::file_size(path.value(), error);
  if (error) return Error{"cannot read " + path.value() + ": " + error.message()};
  if (size > kMaxFileBytes) return Error{"cannot read " + path.value() + ": the file is larger than 64 MiB"};
  std::ifstream in(path.value(), std::ios::binary);
  if (!in) return Error{"cannot read " + path.value()};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return hold(app, decode_png(bytes.str()));
}

Result<Json> rgba(const App& app, const Invocation& call) {
  auto image = held(app, call);
  if (!image) return image.error();
  Json bytes = Json::array();
  // Each byte is cast to unsigned before it goes into the reply, so values stay 0–255 even where
  // char is signed.
  for (const char byte : image.value()->pixels) bytes.push_back(static_cast<std::uint8_t>(byte));
  return bytes;
}

Result<Json> size(const App& app, const Invocation& call) {
  auto image = held(app, call);
  if (!image) return image.error();
  return Json{{"width", image.value()->width}, {"height", image.value()->height}};
}

}  // namespace

// The page-side name "new" maps to from_rgba. Releasing a held image is left to the resources
// facility.
Facility image_facility() {
  return table_facility("image", {
                                     {"new", &from_rgba},
                                     {"from_bytes", &from_bytes},
                                     {"from_path", &from_path},
                                     {"rgba", &rgba},
                                     {"size", &size},
                                 });
}

}  // namespace zobrin::platform
