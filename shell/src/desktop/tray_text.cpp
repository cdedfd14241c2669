/*
 * Formats the tray's title, tooltip and session line from a session snapshot. tray_title derives
 * the elapsed time from the start time and the supplied clock reading and formats it with
 * elapsed_text. session_line shortens the intent with shorten_to_chars, which counts UTF-8
 * characters by skipping continuation bytes.
 */
#include "desktop/tray_text.h"

#include "lib/context.h"

#include <cstdio>

namespace zobrin::desktop {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::string_view kPausedMark = "\u23F8 ";
constexpr std::string_view kRunningMark = "\u25B6 ";
constexpr std::string_view kEllipsis = "\u2026";

// UTF-8 continuation bytes have the bit pattern 10xxxxxx; every other byte starts a character.
bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

}  // namespace

std::string elapsed_text(std::int64_t elapsed_ms) {
  if (elapsed_ms < 0) elapsed_ms = 0;
  const std::int64_t total_minutes = elapsed_ms / kMinuteMs;
  // For example, 59,999 ms gives "0m", and 7,500,000 ms (125 minutes) gives "2h 05m".
  if (elapsed_ms < kHourMs) return std::to_string(total_minutes) + "m";
  char minutes[3];
  std::snprintf(minutes, sizeof minutes, "%02d", static_cast<int>(total_minutes % 60));
  return std::to_string(elapsed_ms / kHourMs) + "h " + minutes + "m";
}

std::string tray_title(const SessionInfo& session, std::optional<std::int64_t> now_ms) {
  if (!session.active) return {};
  std::string time;
  // Without a start time the title is empty, or only the paused mark.
  if (session.started_at_ms) {
    const std::int64_t start = *session.started_at_ms;
    // Without a clock reading, now equals start and the elapsed time is 0.
    const std::int64_t now = now_ms.value_or(start);
    // Saturating subtraction: both values come from outside and may be extreme.
    std::int64_t elapsed = 0;
    if (__builtin_sub_overflow(now, start, &elapsed)) elapsed = now < start ? 0 : INT64_MAX;
    time = elapsed_text(elapsed);
  }
  return session.paused ? std::string(kPausedMark) + time : time;
}

std::string tray_tooltip(const SessionInfo& session) {
  if (session.active && session.intent) return *session.intent;
  return std::string(context::kProductName);
}

std::string session_line(const SessionInfo& session) {
  const std::string base = session.intent ? *session.intent : std::string("Session running");
  return std::string(session.paused ? kPausedMark : kRunningMark) + shorten_to_chars(base, kSessionLineMaxChars);
}

std::string shorten_to_chars(std::string_view text, std::size_t max_chars) {
  std::size_t chars = 0;
  std::size_t cut = text.size();  // byte offset where character number `max_chars` (0-based: max-1) starts
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation_byte(text[i])) continue;
    // For example, with max_chars 3, "abcd" sets cut at the third character and returns "ab…" when
    // the fourth is counted, while "abc" is returned whole.
    if (chars == max_chars - 1) cut = i;
    if (++chars > max_chars) return std::string(text.substr(0, cut)) + std::string(kEllipsis);
  }
  return std::string(text);
}

}  // namespace zobrin::desktop
