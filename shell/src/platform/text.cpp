/*
 * Repairs UTF-8 byte by byte. ASCII is copied as is, a lead byte fixes how many continuation bytes
 * follow and the range the first may take, and a well-formed sequence is copied whole. Anything
 * else emits one U+FFFD and resumes after the bytes examined. json_text relies on the JSON
 * library's replace handler for the same repair.
 */
#include "platform/text.h"

namespace zobrin::platform {

std::string valid_utf8(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // The number of continuation bytes and the allowed range of the first one (no overlong forms,
    // no surrogates, nothing above U+10FFFF).
    std::size_t needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      needed = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      needed = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF never start a sequence, so each one becomes its
      // own U+FFFD.
      out.append(kReplacement);
      ++i;
      continue;
    }
    std::size_t length = 1;
    bool complete = true;
    for (std::size_t k = 0; k < needed; ++k) {
      if (i + length >= text.size()) {
        complete = false;
        break;
      }
      const auto next = static_cast<unsigned char>(text[i + length]);
      if (next < low || next > high) {
        complete = false;
        break;
      }
      // Only the first continuation byte has the narrowed range; the later ones may take the full
      // 0x80 to 0xBF.
      low = 0x80;
      high = 0xBF;
      ++length;
    }
    if (complete) {
      out.append(text.substr(i, length));
    } else {
      out.append(kReplacement);  // the maximal subpart read so far is replaced once
    }
    // On failure, length counts the lead plus the valid continuations, so the offending byte is
    // read again as a new lead: "\xE2\x82A" gives one U+FFFD, then "A".
    i += length;
  }
  return out;
}

std::string json_text(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace zobrin::platform
