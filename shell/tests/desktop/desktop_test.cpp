// The desktop integration inside the assembled shell, on the headless backend with a fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/diagnostics.h"
#include "desktop/tray_icon.h"
#include "lib/build_config.h"
#include "shell_harness.h"

namespace zobrin::desktop {
namespace {

using platform::Json;
using platform::MenuEntry;
using platform::TrayClick;
using testing::ShellTest;

// Milliseconds in one minute, for building session start times.
constexpr std::int64_t kMinute = 60'000;
// Session start times are set relative to the fake clock's start, so elapsed times in the tray
// title come out exact.
constexpr std::int64_t kStart = platform::headless::FakeTime::kStartUnixMs;

// Adds helpers that read the headless backend's recorded menus, tray, log and command replies
// after the shell has been assembled.
class DesktopTest : public ShellTest {
 protected:
  const MenuEntry& menu_bar_item(const std::string& id) {
    // Searches every submenu for a Command entry with this id. On a miss, it records a failure and
    // returns a static default entry, so the caller can still read fields.
    for (const auto& submenu : backend().menu_bar()) {
      for (const auto& entry : submenu.entries) {
        if (entry.kind == MenuEntry::Kind::Command && entry.id == id) return entry;
      }
    }
    ADD_FAILURE() << "no menu-bar item " << id;
    static const MenuEntry missing;
    return missing;
  }
  // quick-escape is enabled while the quick panel is shown and disabled once it hides.
  bool escape_enabled() { return menu_bar_item("quick-escape").enabled; }

  // Calls get_quick_mode the way the main window's page would.
  std::string quick_mode() { return backend().invoke("main", "get_quick_mode").value.get<std::string>(); }

  void set_session(Json args) {
    // ASSERT in a helper only leaves the helper; the calling test keeps running after the failure
    // is recorded.
    const auto reply = backend().invoke("main", "set_session_state", args);
    ASSERT_TRUE(reply.ok) << reply.error;
  }

  const platform::headless::TrayRecord& tray() {
    const auto* record = backend().tray("main");
    // ASSERT cannot be used in a function that returns a reference, so a missing tray throws,
    // which fails the test.
    if (record == nullptr) throw std::runtime_error("no tray");
    return *record;
  }
  std::vector<std::string> tray_menu_ids() {
    std::vector<std::string> ids;
    // Separators become "-", so whole tray layouts compare as a flat list of ids.
    for (const auto& entry : tray().menu) ids.push_back(entry.kind == MenuEntry::Kind::Separator ? "-" : entry.id);
    return ids;
  }

  // Index of the first log line equal to `line` at or after `from`, or -1.
  long log_index(const std::string& line, std::size_t from = 0) {
    const auto& log = backend().log();
    const auto it = std::find(log.begin() + static_cast<long>(from), log.end(), line);
    return it == log.end() ? -1 : it - log.begin();
  }
};

TEST_F(DesktopTest, StartUpInstallsMenuBarAndIdleTray) {
  // Start-up installs seven menu-bar submenus and an idle tray with no title. Escape starts
  // disabled. The log shows the menu bar was installed before the tray.
  ASSERT_EQ(backend().menu_bar().size(), 7U);
  EXPECT_FALSE(escape_enabled());
  EXPECT_EQ(tray().config.tooltip, "Zobrin");
  EXPECT_FALSE(tray().title.has_value());
  EXPECT_TRUE(tray().config.icon_as_template);
  EXPECT_FALSE(tray().config.menu_on_primary_click);
  EXPECT_EQ(tray_menu_ids(), (std::vector<std::string>{"start-session", "add-plate", "-", "open", "check-updates", "quit"}));
  EXPECT_LT(log_index("menu-bar"), log_index("tray main"));
}

TEST(TrayIcon, IsAn88By88RgbaPng) {
  const std::string_view png = tray_icon_png();
  ASSERT_GT(png.size(), 33U);
  // A PNG opens with its 8-byte signature. The IHDR chunk follows with a 4-byte length and then
  // its 4-byte type at offset 12. Width and height come next at offsets 16 and 20. The minimum
  // size is 8 + 25 = 33 bytes.
  EXPECT_EQ(png.substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
  // PNG stores integers big-endian, so the four bytes are shifted from most to least significant.
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(be32(16), 88);
  EXPECT_EQ(be32(20), 88);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 6);  // colour type: RGBA
}

TEST_F(DesktopTest, QuickPanelCreatedOnFirstUseThenOnlyHiddenAndShown) {
  // The first use creates the panel with this fixed configuration. It sets the mode without
  // emitting a quick-mode event, since the page loads with that mode already set.
  backend().choose_menu_item("start-session");
  backend().pump();
  const auto* panel = backend().window("quick");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->config.size, (platform::Size{620, 168}));
  EXPECT_EQ(panel->config.url, "zobrin-app://localhost/quick");
  EXPECT_EQ(panel->config.title, "Zobrin Quick Capture");
  EXPECT_FALSE(panel->config.decorations || panel->config.resizable || panel->config.shadow);
  EXPECT_TRUE(panel->config.transparent && panel->config.always_on_top && panel->config.visible_on_all_workspaces &&
              panel->config.center);
  EXPECT_TRUE(panel->visible && panel->focused);
  EXPECT_EQ(quick_mode(), "start-session");
  EXPECT_TRUE(escape_enabled());
  EXPECT_TRUE(payloads_of("zobrin://quick-mode").empty());

  // Escape through the menu bar hides it and disables itself.
  backend().choose_menu_item("quick-escape");
  EXPECT_FALSE(backend().window("quick")->visible);
  EXPECT_FALSE(escape_enabled());

  // Shown again: the mode event reaches every window before the panel is shown and focused.
  const std::size_t before = backend().log().size();
  backend().choose_menu_item("add-plate");
  backend().pump();
  EXPECT_EQ(payloads_of("zobrin://quick-mode"), (std::vector<Json>{"add-plate"}));
  // The mode event went to both windows, so the main page also learns the new mode.
  EXPECT_EQ(backend().events().back().windows, (std::vector<std::string>{"main", "quick"}));
  const long shown = log_index("show quick", before);
  ASSERT_GE(shown, 0);
  // The order is all-workspaces, then show, then focus, so the panel appears on the current
  // workspace before it takes focus.
  EXPECT_LT(log_index("all-workspaces quick", before), shown);
  EXPECT_LT(shown, log_index("focus quick", before));
  EXPECT_TRUE(backend().window("quick")->visible);
  EXPECT_EQ(quick_mode(), "add-plate");
  // Two openings, but only one creation: later uses only hide and show the same window.
  EXPECT_EQ(std::count(backend().log().begin(), backend().log().end(), "create quick"), 1);
}

TEST_F(DesktopTest, FocusLossHidesOnlyTheQuickPanel) {
  backend().choose_menu_item("start-session");
  backend().change_focus("quick", false);
  EXPECT_FALSE(backend().window("quick")->visible);
  // Losing focus also disables Escape, like hiding it through the menu does.
  EXPECT_FALSE(escape_enabled());
  backend().change_focus("main", false);
  EXPECT_TRUE(backend().window("main")->visible);
}

TEST_F(DesktopTest, HideBeforeCreationOnlyDisablesEscape) {
  // Hiding before the panel exists creates nothing, but it still disables Escape.
  ASSERT_TRUE(backend().invoke("main", "hide_quick_panel").ok);
  EXPECT_EQ(backend().window("quick"), nullptr);
  EXPECT_GE(log_index("disable quick-escape"), 0);
}

TEST_F(DesktopTest, TrayFollowsSessionState) {
  // The title is the elapsed time from startedAtMs to the fake now. Here, kStart − 60 min gives
  // "1h 00m", and the tooltip is the intent. The first tray entry, "current", is a disabled label
  // for the running session.
  set_session(Json{{"active", true}, {"paused", false}, {"intent", "Write the report"}, {"startedAtMs", kStart - 60 * kMinute}});
  EXPECT_EQ(tray().title, "1h 00m");
  EXPECT_EQ(tray().tooltip, "Write the report");
  EXPECT_EQ(tray_menu_ids(), (std::vector<std::string>{"current", "stop-session", "change-session", "add-plate", "-",
                                                       "open", "check-updates", "quit"}));
  EXPECT_EQ(tray().menu[0].label, "\u25B6 Write the report");
  EXPECT_FALSE(tray().menu[0].enabled);

  // Paused, 3 × 60 + 7 = 187 minutes gives the paused prefix and "3h 07m". With no intent, the
  // tooltip and label fall back to generic text.
  set_session(Json{{"active", true}, {"paused", true}, {"startedAtMs", kStart - 3 * 60 * kMinute - 7 * kMinute}});
  EXPECT_EQ(tray().title, "\u23F8 3h 07m");
  EXPECT_EQ(tray().tooltip, "Zobrin");
  EXPECT_EQ(tray().menu[0].label, "\u23F8 Session running");

  // An inactive session clears the title and restores the idle menu, even when paused and intent
  // are set.
  set_session(Json{{"active", false}, {"paused", true}, {"intent", "x"}});
  EXPECT_EQ(tray().title, "");
  EXPECT_EQ(tray().tooltip, "Zobrin");
  EXPECT_EQ(tray_menu_ids().front(), "start-session");
}

TEST_F(DesktopTest, TrayClickModes) {
  struct Case {
    const char* name;
    bool active;
    TrayClick click;
    const char* mode;  // "" when the panel must not open
  };
  using B = TrayClick::Button;
  using S = TrayClick::State;
  // Only a primary-button release opens the panel. The mode is "start-session" when idle and
  // "add-plate" while a session runs.
  const Case cases[] = {
      {"secondary release opens the menu, not the panel", false, {B::Secondary, S::Released}, ""},
      {"primary press", false, {B::Primary, S::Pressed}, ""},
      {"double click", false, {B::Primary, S::DoubleClicked}, ""},
      {"pointer moves", false, {B::Primary, S::Moved}, ""},
      {"primary release while idle", false, {B::Primary, S::Released}, "start-session"},
      {"primary release while running", true, {B::Primary, S::Released}, "add-plate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    set_session(Json{{"active", c.active}, {"paused", false}});
    // The panel is hidden before each case, and the log position is taken, so an opening from an
    // earlier case is not counted.
    backend().invoke("main", "hide_quick_panel");
    const std::size_t before = backend().log().size();
    backend().click_tray("main", c.click);
    // Either a create or a show counts as opening, since only the very first opening creates the
    // window.
    const bool opened = log_index("create quick", before) >= 0 || log_index("show quick", before) >= 0;
    EXPECT_EQ(opened, *c.mode != '\0');
    if (opened) {
      EXPECT_EQ(quick_mode(), c.mode);
    }
  }
}

TEST_F(DesktopTest, TickerAsksForSyncEvery30SecondsAndRedrawsRunningSessions) {
  // A session started at kStart shows minutes only while it is under an hour: "0m".
  set_session(Json{{"active", true}, {"paused", false}, {"startedAtMs", kStart}});
  EXPECT_EQ(tray().title, "0m");
  // The ticker fires every 30,000 ms: nothing at 29,999 ms, then one request with a null payload
  // at 30,000 ms.
  advance_ms(29'999);
  EXPECT_TRUE(payloads_of("zobrin://request-session-sync").empty());
  advance_ms(1);
  EXPECT_EQ(payloads_of("zobrin://request-session-sync"), (std::vector<Json>{nullptr}));
  EXPECT_EQ(tray().title, "0m");
  // At 60,000 ms after the start, the redraw shows "1m", and the second sync request has been
  // sent.
  advance_ms(30'000);  // one minute since the start
  EXPECT_EQ(payloads_of("zobrin://request-session-sync").size(), 2U);
  EXPECT_EQ(tray().title, "1m");

  // Paused: the ticker still asks for a sync but leaves the title as it was drawn.
  set_session(Json{{"active", true}, {"paused", true}, {"startedAtMs", kStart}});
  EXPECT_EQ(tray().title, "\u23F8 1m");
  advance_ms(5 * kMinute);
  // Five minutes is 10 more ticks, so 2 + 10 = 12 requests, while the paused title stays as drawn.
  EXPECT_EQ(payloads_of("zobrin://request-session-sync").size(), 12U);
  EXPECT_EQ(tray().title, "\u23F8 1m");

  // Idle: still a sync every tick.
  set_session(Json{{"active", false}, {"paused", false}});
  advance_ms(60'000);
  // 60,000 ms gives two more ticks: 14.
  EXPECT_EQ(payloads_of("zobrin://request-session-sync").size(), 14U);
}

TEST_F(DesktopTest, DispatchActions) {
  ASSERT_TRUE(backend().window("main")->visible);
  // The refused close hides main; "open" then shows and focuses it.
  ASSERT_TRUE(backend().request_close("main") == false);
  EXPECT_FALSE(backend().window("main")->visible);
  backend().choose_menu_item("open");
  EXPECT_TRUE(backend().window("main")->visible && backend().window("main")->focused);

  // change-session opens the panel in start-session mode, and stop-session in its own mode.
  backend().choose_menu_item("change-session");
  EXPECT_EQ(quick_mode(), "start-session");
  backend().choose_menu_item("stop-session");
  EXPECT_EQ(quick_mode(), "stop-session");

  backend().choose_menu_item("help-docs");
  backend().choose_menu_item("help-releases");
  // Help items open pages under the build's website origin rather than in a window.
  EXPECT_EQ(backend().opened_urls(), (std::vector<std::string>{std::string(build::kWebSiteOrigin) + "/docs/",
                                                               std::string(build::kWebSiteOrigin) + "/releases/"}));
  const std::size_t events = backend().events().size();
  // The disabled "current" label, an empty id and the wrongly-cased "Quit" produce no events and
  // do not exit.
  for (const char* ignored : {"current", "", "Quit"}) backend().choose_menu_item(ignored);
  EXPECT_EQ(backend().events().size(), events);
  EXPECT_FALSE(backend().exit_status().has_value());

  backend().choose_menu_item("quit");
  EXPECT_EQ(backend().exit_status(), 0);
}

TEST_F(DesktopTest, CheckUpdatesShowsMainWindowThenSignals400msLater) {
  (void)backend().request_close("main");
  // check-updates shows the main window at once, but emits its event exactly 400 ms later: none at
  // 399 ms, one at 400 ms.
  backend().choose_menu_item("check-updates");
  EXPECT_TRUE(backend().window("main")->visible);
  advance_ms(399);
  EXPECT_TRUE(payloads_of("zobrin://check-updates").empty());
  advance_ms(1);
  EXPECT_EQ(payloads_of("zobrin://check-updates"), (std::vector<Json>{nullptr}));
}

TEST_F(DesktopTest, IdleWatcherSendsOneEventPerCrossing) {
  struct Sample {
    std::optional<std::int64_t> seconds;  // empty: unreadable
    Json event;                           // null: none expected
  };
  // The idle time is read every 15,000 ms, and the threshold is 300 s. An event is sent only when
  // the state crosses it: 299 stays quiet, 300 goes idle, 315 and 330 stay idle, and 2 goes back.
  // An unreadable reading while not idle sends nothing, but while idle it reports not idle with 0
  // seconds.
  const Sample samples[] = {
      {0, nullptr}, {100, nullptr}, {299, nullptr}, {300, Json{{"idle", true}, {"idle_seconds", 300}}},
      {315, nullptr}, {330, nullptr}, {2, Json{{"idle", false}, {"idle_seconds", 2}}}, {std::nullopt, nullptr},
      {312, Json{{"idle", true}, {"idle_seconds", 312}}}, {std::nullopt, Json{{"idle", false}, {"idle_seconds", 0}}},
  };
  std::vector<Json> expected;
  for (const auto& sample : samples) {
    if (sample.seconds) {
      // 300 s becomes 300,999 ms, yet the event reports 300, showing that the milliseconds are
      // truncated.
      backend().set_idle_time(std::chrono::milliseconds(*sample.seconds * 1000 + 999));  // truncated to seconds
    } else {
      backend().set_idle_time(platform::Error{"no idle counter"});
    }
    advance_ms(14'999);
    EXPECT_EQ(payloads_of("zobrin://idle"), expected);
    advance_ms(1);
    if (!sample.event.is_null()) expected.push_back(sample.event);
    EXPECT_EQ(payloads_of("zobrin://idle"), expected);
  }
  // The final unreadable sample's event, with its key order as serialised.
  EXPECT_EQ(payloads_of("zobrin://idle").back().dump(), R"({"idle":false,"idle_seconds":0})");
}

TEST_F(DesktopTest, DeepLinksShowMainWindowAndAreSentTwice) {
  // The page must listen first, or deliveries wait (see the cold-start test below).
  ASSERT_TRUE(backend().invoke("main", "plugin:event|listen", {{"event", "zobrin://deep-link"}}).ok);
  (void)backend().request_close("main");
  const std::size_t before = backend().log().size();
  // open_urls takes a JSON array of strings. The upper-case scheme comes out lower-cased. Each URL
  // shows main before its event is emitted.
  backend().open_urls(R"(["ZOBRIN://auth/callback?code=x","zobrin://open/task/7"])");
  backend().pump();
  EXPECT_EQ(payloads_of("zobrin://deep-link"),
            (std::vector<Json>{"zobrin://auth/callback?code=x", "zobrin://open/task/7"}));
  EXPECT_TRUE(backend().window("main")->visible);
  std::vector<std::string> order;
  for (std::size_t i = before; i < backend().log().size(); ++i) {
    const std::string& line = backend().log()[i];
    if (line == "show main" || line == "event zobrin://deep-link") order.push_back(line);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"show main", "event zobrin://deep-link", "show main",
                                             "event zobrin://deep-link"}));

  // Each address is repeated once, 2,000 ms after it arrived: still 2 at 1,999 ms, 4 at 2,000 ms.
  advance_ms(1'999);
  EXPECT_EQ(payloads_of("zobrin://deep-link").size(), 2U);
  advance_ms(1);
  EXPECT_EQ(payloads_of("zobrin://deep-link"),
            (std::vector<Json>{"zobrin://auth/callback?code=x", "zobrin://open/task/7", "zobrin://auth/callback?code=x",
                               "zobrin://open/task/7"}));
}

TEST_F(DesktopTest, MalformedDeepLinkNotificationsAreIgnored) {
  // A non-JSON payload, an object, and an array that is not all strings are dropped. The 5,000 ms
  // also covers the time when a repeat would have come.
  for (const char* payload : {"not json", R"({"url":"zobrin://x"})", "[1, null]"}) {
    backend().open_urls(payload);
  }
  advance_ms(5'000);
  EXPECT_TRUE(payloads_of("zobrin://deep-link").empty());
}

TEST_F(DesktopTest, LaunchingAgainShowsTheHiddenMainWindow) {
  (void)backend().request_close("main");
  ASSERT_FALSE(backend().window("main")->visible);
  // A relaunch with no action only brings back the hidden main window.
  backend().relaunch("");
  backend().pump();
  EXPECT_TRUE(backend().window("main")->visible);
}

TEST_F(DesktopTest, LauncherActionsRunOnlyTheirMenuCommands) {
  // Launcher actions reach the same commands as the menu items, but only start-session,
  // stop-session and quit are accepted.
  backend().relaunch("start-session");
  backend().pump();
  ASSERT_NE(backend().window("quick"), nullptr);
  EXPECT_TRUE(backend().window("quick")->visible);
  EXPECT_EQ(quick_mode(), "start-session");

  backend().relaunch("stop-session");
  backend().pump();
  EXPECT_EQ(quick_mode(), "stop-session");

  // Other menu ids are not a launcher's to ask for.
  (void)backend().request_close("main");
  backend().relaunch("open");
  backend().relaunch("help-docs");
  backend().pump();
  EXPECT_FALSE(backend().window("main")->visible);
  EXPECT_TRUE(backend().opened_urls().empty());

  backend().relaunch("quit");
  backend().pump();
  EXPECT_EQ(backend().exit_status(), std::optional<int>(0));
}

// At cold start the page is still loading: the first delivery waits until it listens, then comes once,
// in order; the repeats still follow 2 s after each address arrived.
TEST_F(DesktopTest, DeepLinksAtColdStartWaitForThePageToListen) {
  // Delivered URLs are percent-encoded: the space becomes %20, and the quote and angle brackets
  // become %22, %3C and %3E. The existing %41 is kept as it is.
  backend().open_urls(R"(["zobrin://auth/callback?code=A%41 b","zobrin://x/\"<>"])");
  backend().pump();
  // No page listens yet, so nothing is delivered.
  EXPECT_TRUE(payloads_of("zobrin://deep-link").empty());
  advance_ms(500);
  ASSERT_TRUE(backend().invoke("main", "plugin:event|listen", {{"event", "zobrin://deep-link"}}).ok);
  backend().pump();
  const std::vector<Json> first{"zobrin://auth/callback?code=A%41%20b", "zobrin://x/%22%3C%3E"};
  EXPECT_EQ(payloads_of("zobrin://deep-link"), first);
  // Another page listening later gets nothing again.
  ASSERT_TRUE(backend().invoke("main", "plugin:event|listen", {{"event", "zobrin://deep-link"}}).ok);
  backend().pump();
  EXPECT_EQ(payloads_of("zobrin://deep-link"), first);
  // 500 + 1,500 = 2,000 ms since arrival, so each URL's single repeat now follows, in order.
  advance_ms(1'500);
  std::vector<Json> twice = first;
  twice.insert(twice.end(), first.begin(), first.end());
  EXPECT_EQ(payloads_of("zobrin://deep-link"), twice);
}

}  // namespace
}  // namespace zobrin::desktop
