#pragma once
// The texts the tray shows for a session snapshot: title (elapsed time), tooltip and the running menu's
// session line. Pure functions, so the tray and its tests share one definition.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lib/session.h"

namespace zobrin::desktop {

inline constexpr std::size_t kSessionLineMaxChars = 40;

// "0m" … "59m" below one hour, then "1h 00m" … "27h 40m" (no day unit). Negative counts as 0.
[[nodiscard]] std::string elapsed_text(std::int64_t elapsed_ms);

// Title beside the icon. `now_ms` is empty when the wall clock reads before the epoch (elapsed is then 0).
[[nodiscard]] std::string tray_title(const SessionInfo& session, std::optional<std::int64_t> now_ms);

[[nodiscard]] std::string tray_tooltip(const SessionInfo& session);

// "▶ " or "⏸ " followed by the intent (or "Session running"), shortened to 40 characters.
[[nodiscard]] std::string session_line(const SessionInfo& session);

// Keeps `text` whole when it has at most `max_chars` Unicode scalar values, otherwise keeps the first
// `max_chars - 1` and appends "…". `text` is UTF-8.
[[nodiscard]] std::string shorten_to_chars(std::string_view text, std::size_t max_chars);

}  // namespace zobrin::desktop
