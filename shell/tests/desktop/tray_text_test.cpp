#include "desktop/tray_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zobrin::desktop {
namespace {

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kNow = 1'800'000'000'000;

SessionInfo running(std::optional<std::int64_t> started_at_ms, bool paused = false,
                    std::optional<std::string> intent = std::nullopt) {
  return SessionInfo{true, paused, std::move(intent), started_at_ms};
}

TEST(TrayTitle, ElapsedTimeText) {
  struct Case {
    const char* name;
    SessionInfo session;
    std::optional<std::int64_t> now;
    const char* title;
  };
  const std::array cases{
      Case{"just started", running(kNow), kNow, "0m"},
      Case{"59m59s", running(kNow - 59 * kMinute - 59'000), kNow, "59m"},
      Case{"exactly 60m", running(kNow - kHour), kNow, "1h 00m"},
      Case{"3h07m", running(kNow - 3 * kHour - 7 * kMinute), kNow, "3h 07m"},
      Case{"no day unit", running(kNow - 27 * kHour - 40 * kMinute), kNow, "27h 40m"},
      Case{"start in the future", running(kNow + 5 * kMinute), kNow, "0m"},
      Case{"no start time", running(std::nullopt), kNow, ""},
      Case{"paused", running(kNow - 9 * kMinute, true), kNow, "\u23F8 9m"},
      Case{"paused without start time", running(std::nullopt, true), kNow, "\u23F8 "},
      Case{"clock before the epoch", running(kNow - kHour), std::nullopt, "0m"},
      Case{"extreme start", running(INT64_MIN), kNow, "2562047788015h 12m"},
      Case{"stopped", SessionInfo{false, true, "Write", kNow - kHour}, kNow, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tray_title(c.session, c.now), c.title);
  }
}

TEST(TrayTooltip, IntentWholeWhileRunningElseProductName) {
  const std::string long_intent(60, 'x');
  EXPECT_EQ(tray_tooltip(running(kNow, false, long_intent)), long_intent);
  EXPECT_EQ(tray_tooltip(running(kNow)), "Zobrin");
  EXPECT_EQ(tray_tooltip(SessionInfo{false, false, "Write", kNow}), "Zobrin");
}

TEST(SessionLine, MarksAndShortening) {
  const std::string forty_accented = std::string(39, 'a') + "\u00E9";            // 40 chars, 41 bytes
  const std::string forty_one_emoji = std::string(38, 'b') + "\U0001F600\u00E9\u00E9";  // 41 chars
  struct Case {
    const char* name;
    SessionInfo session;
    std::string line;
  };
  const std::array cases{
      Case{"40 chars stay whole", running(kNow, false, forty_accented), "\u25B6 " + forty_accented},
      Case{"41 chars: 39 and an ellipsis", running(kNow, false, forty_one_emoji),
           "\u25B6 " + std::string(38, 'b') + "\U0001F600\u2026"},
      Case{"no intent", running(kNow), "\u25B6 Session running"},
      Case{"empty intent stays empty", running(kNow, false, ""), "\u25B6 "},
      Case{"paused", running(kNow, true, "Write"), "\u23F8 Write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(session_line(c.session), c.line);
  }
}

}  // namespace
}  // namespace zobrin::desktop
