// Deep links as the system hands them over: any bytes, repaired to UTF-8, then normalised. The result
// must be ASCII (everything else percent-encoded) and normalising it again must not change it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/url_normalize.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = zobrin::platform::valid_utf8(std::string(reinterpret_cast<const char*>(data), size));
  const auto normalised = zobrin::desktop::normalize_url(input);
  if (!normalised) return 0;
  for (const char c : *normalised) {
    if (static_cast<unsigned char>(c) >= 0x80) std::abort();
  }
  if (zobrin::desktop::normalize_url(*normalised) != normalised) std::abort();
  return 0;
}
