// The update endpoint's answer: any body, read as a manifest against the running version.
#include <cstdint>
#include <string_view>

#include "facilities/updater/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto answer = zobrin::facilities::read_update_answer(200, body, "0.5.10", {"linux-x86_64-appdir", "linux-x86_64"});
  if (answer && answer.value()) (void)answer.value()->raw_json.dump(-1, ' ', false, zobrin::platform::Json::error_handler_t::replace);
  return 0;
}
