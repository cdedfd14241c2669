// The shell's six commands through the command channel.
#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

#include "fixture.h"
#include "lib/build_config.h"
#include "lib/commands.h"
#include "lib/session.h"

namespace {

using zobrin::platform::Json;
using zobrin::testing::Shell;

// get_session_state's reply before any set, with the keys in this order. The wire form spells
// started_at_ms, while pages send startedAtMs.
constexpr std::string_view kEmpty = R"({"active":false,"paused":false,"intent":null,"started_at_ms":null})";

// to_wire keeps the declaration order of the keys and escapes quotes inside intent. Non-ASCII text
// is left as it is, and a negative start time is written unchanged.
TEST(SessionInfo, WireFormKeepsItsKeyOrder) {
  EXPECT_EQ(zobrin::to_wire(zobrin::SessionInfo{}), kEmpty);
  EXPECT_EQ(zobrin::to_wire(zobrin::SessionInfo{true, true, "Write \"docs\" …", -5}),
            "{\"active\":true,\"paused\":true,\"intent\":\"Write \\\"docs\\\" …\",\"started_at_ms\":-5}");
  EXPECT_EQ(zobrin::to_wire(zobrin::SessionInfo{true, false, std::nullopt, 1734000000000}),
            R"({"active":true,"paused":false,"intent":null,"started_at_ms":1734000000000})");
}

TEST(Commands, GetSessionStateStartsEmpty) {
  Shell shell;
  auto reply = shell.invoke("main", "get_session_state");
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value.dump(), kEmpty);
}

// set_session_state replies with null. The value it stored is visible both through
// get_session_state and in the app's SessionState.
TEST(Commands, SetSessionStateRoundTrips) {
  Shell shell;
  auto set = shell.invoke("main", "set_session_state",
                          {{"active", true}, {"paused", false}, {"intent", "Plan"}, {"startedAtMs", 1734000000000}});
  ASSERT_TRUE(set.ok) << set.error;
  EXPECT_EQ(set.value, nullptr);
  auto reply = shell.invoke("main", "get_session_state");
  EXPECT_EQ(reply.value.dump(), R"({"active":true,"paused":false,"intent":"Plan","started_at_ms":1734000000000})");
  EXPECT_EQ(shell.app->state<zobrin::SessionState>().get().intent, "Plan");
}

// set replaces the whole state, so keys left out become null. A call from the quick window changes
// the state that main then reads.
TEST(Commands, SetSessionStateWithOnlyTheFlagsClearsTheRest) {
  Shell shell;
  ASSERT_TRUE(shell.invoke("main", "set_session_state",
                           {{"active", true}, {"paused", true}, {"intent", "x"}, {"startedAtMs", 5}})
                  .ok);
  ASSERT_TRUE(shell.invoke("quick", "set_session_state", {{"active", false}, {"paused", true}}).ok);
  EXPECT_EQ(shell.invoke("main", "get_session_state").value.dump(),
            R"({"active":false,"paused":true,"intent":null,"started_at_ms":null})");
}

// An explicit null for intent or startedAtMs is treated the same as leaving the key out.
TEST(Commands, NullOptionalsAreAccepted) {
  Shell shell;
  auto reply = shell.invoke("main", "set_session_state",
                            {{"active", true}, {"paused", false}, {"intent", nullptr}, {"startedAtMs", nullptr}});
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(shell.invoke("main", "get_session_state").value.dump(),
            R"({"active":true,"paused":false,"intent":null,"started_at_ms":null})");
}

struct ArgCase {
  const char* name;
  const char* args;
  const char* error;
};

// Required keys are checked active first, then paused, so an empty object reports active. Type
// errors name the key, the command and the expected type. paused may not be null, unlike the
// optional keys. startedAtMs must be an integer that fits a signed 64-bit value, so
// 9223372036854775808 (one above the maximum) is an invalid value. A fraction, text or a list is
// an invalid type.
constexpr ArgCase kBadArgs[] = {
    {"no paused", R"({"active":true})", "command set_session_state missing required key paused"},
    {"no active", R"({"paused":true})", "command set_session_state missing required key active"},
    {"nothing", R"({})", "command set_session_state missing required key active"},
    {"active as text", R"({"active":"yes","paused":false})",
     "invalid args `active` for command `set_session_state`: invalid type: string \"yes\", expected a boolean"},
    {"paused as number", R"({"active":true,"paused":1})",
     "invalid args `paused` for command `set_session_state`: invalid type: integer `1`, expected a boolean"},
    {"paused null", R"({"active":true,"paused":null})",
     "invalid args `paused` for command `set_session_state`: invalid type: null, expected a boolean"},
    {"intent as number", R"({"active":true,"paused":false,"intent":7})",
     "invalid args `intent` for command `set_session_state`: invalid type: integer `7`, expected a string"},
    {"start as fraction", R"({"active":true,"paused":false,"startedAtMs":1.5})",
     "invalid args `startedAtMs` for command `set_session_state`: invalid type: floating point `1.5`, expected i64"},
    {"start as text", R"({"active":true,"paused":false,"startedAtMs":"1"})",
     "invalid args `startedAtMs` for command `set_session_state`: invalid type: string \"1\", expected i64"},
    {"start out of range", R"({"active":true,"paused":false,"startedAtMs":9223372036854775808})",
     "invalid args `startedAtMs` for command `set_session_state`: invalid value: integer `9223372036854775808`, "
     "expected i64"},
    {"start as list", R"({"active":true,"paused":false,"startedAtMs":[1]})",
     "invalid args `startedAtMs` for command `set_session_state`: invalid type: sequence, expected i64"},
};

// Each refused call must leave the state equal to what was set before, so a failure in any
// argument stores nothing.
TEST(Commands, RejectedArgumentsChangeNothing) {
  Shell shell;
  ASSERT_TRUE(shell.invoke("main", "set_session_state", {{"active", true}, {"paused", false}, {"intent", "kept"}}).ok);
  const auto before = shell.app->state<zobrin::SessionState>().get();
  for (const auto& c : kBadArgs) {
    SCOPED_TRACE(c.name);
    // invoke_raw passes the argument text as written, so values that a Json literal could not
    // express, such as 2^63, reach the command's own checks.
    auto reply = shell.backend->invoke_raw("main", "set_session_state", c.args);
    ASSERT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, c.error);
    EXPECT_EQ(shell.app->state<zobrin::SessionState>().get(), before);
  }
}

// Both ends of the signed 64-bit range are accepted and stored exactly.
TEST(Commands, LargestAndSmallestStartTimes) {
  Shell shell;
  ASSERT_TRUE(shell.backend
                  ->invoke_raw("main", "set_session_state",
                               R"({"active":true,"paused":false,"startedAtMs":-9223372036854775808})")
                  .ok);
  EXPECT_EQ(shell.app->state<zobrin::SessionState>().get().started_at_ms, INT64_MIN);
  ASSERT_TRUE(shell.backend
                  ->invoke_raw("main", "set_session_state",
                               R"({"active":true,"paused":false,"startedAtMs":9223372036854775807})")
                  .ok);
  EXPECT_EQ(shell.app->state<zobrin::SessionState>().get().started_at_ms, INT64_MAX);
}

// The quick mode starts as add-plate. Any window reads it from the app's QuickMode state, so a
// direct set shows up for quick too.
TEST(Commands, QuickModeStartsAsAddPlate) {
  Shell shell;
  auto reply = shell.invoke("main", "get_quick_mode");
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.value.dump(), R"("add-plate")");
  shell.app->state<zobrin::QuickMode>().set("start-session");
  EXPECT_EQ(shell.invoke("quick", "get_quick_mode").value, "start-session");
}

// Before open_quick there is no quick panel, and hiding it still replies null instead of an error.
TEST(Commands, HideQuickPanelWithoutAPanelIsFine) {
  Shell shell;
  auto reply = shell.invoke("main", "hide_quick_panel");
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, nullptr);
}

// Only the quick window is hidden; main stays visible.
TEST(Commands, HideQuickPanelHidesIt) {
  Shell shell;
  shell.open_quick();
  ASSERT_TRUE(shell.invoke("quick", "hide_quick_panel").ok);
  EXPECT_FALSE(shell.backend->window("quick")->visible);
  EXPECT_TRUE(shell.backend->window("main")->visible);
}

struct UrlCase {
  std::string url;
  bool allowed;
};

TEST(Commands, OpenExternalPrefixes) {
  const std::string app(zobrin::build::kWebAppOrigin);
  const std::string site(zobrin::build::kWebSiteOrigin);
  const UrlCase cases[] = {
      {app + "/desktop-auth", true},
      {app + "/", true},
      {site + "/downloads", true},
      {"http://localhost:3000/desktop-auth", true},
      {"http://localhost:3000/", true},
      {app, false},
      {site, false},
      {"http://localhost:3000", false},
      {"http://" + app.substr(std::string("https://").size()) + "/desktop-auth", false},
      {"https://APP.ZOBRIN.COM/desktop-auth", false},
      {"http://127.0.0.1:3000/", false},
      {"http://localhost:30000/", false},
      {"https://localhost:3000/", false},
      {app + ".evil.example/", false},
      {"https://evil.example/?" + app + "/", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The check is tried directly first, then through the command. An allowed URL must reach the
    // backend's opener exactly once; a refused one must not reach it at all.
    EXPECT_EQ(zobrin::commands::external_allowed(c.url, std::nullopt), c.allowed);
    // A fresh Shell for each case keeps opened_urls limited to that one call.
    Shell shell;
    auto reply = shell.invoke("main", "open_external", {{"url", c.url}});
    if (c.allowed) {
      ASSERT_TRUE(reply.ok) << reply.error;
      EXPECT_EQ(reply.value, nullptr);
      EXPECT_EQ(shell.backend->opened_urls(), std::vector<std::string>{c.url});
    } else {
      EXPECT_EQ(reply.error, "origin not allowed");
      EXPECT_TRUE(shell.backend->opened_urls().empty());
    }
  }
}

// A missing or non-string url fails argument parsing. Once the url is allowed, the opener's own
// error text becomes the reply's error.
TEST(Commands, OpenExternalArgumentsAndOpenerErrors) {
  Shell shell;
  EXPECT_EQ(shell.invoke("main", "open_external").error, "command open_external missing required key url");
  EXPECT_EQ(shell.invoke("main", "open_external", {{"url", 5}}).error,
            "invalid args `url` for command `open_external`: invalid type: integer `5`, expected a string");
  shell.backend->set_open_url_result(zobrin::platform::Error{"no browser"});
  EXPECT_EQ(shell.invoke("main", "open_external", {{"url", "http://localhost:3000/x"}}).error, "no browser");
}

// Milliseconds are truncated to whole seconds, so 12999 ms gives 12. A negative time and a backend
// error both reply 0 instead of failing, in any window.
TEST(Commands, IdleSecondsTruncatesAndTurnsFailuresIntoZero) {
  Shell shell;
  auto reply = shell.invoke("main", "idle_seconds");
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, 0);
  shell.backend->set_idle_time(std::chrono::milliseconds(12999));
  EXPECT_EQ(shell.invoke("main", "idle_seconds").value, 12);
  shell.backend->set_idle_time(std::chrono::milliseconds(-5));
  EXPECT_EQ(shell.invoke("main", "idle_seconds").value, 0);
  shell.backend->set_idle_time(zobrin::platform::Error{"no X screensaver"});
  EXPECT_EQ(shell.invoke("quick", "idle_seconds").value, 0);
}

// Names are matched exactly, with no case folding and no trimming. The error repeats the name
// verbatim, hence the double space. show_quick_panel is not a command.
TEST(Commands, NamesAreExact) {
  Shell shell;
  EXPECT_EQ(shell.invoke("main", "Get_session_state").error, "Command Get_session_state not found");
  EXPECT_EQ(shell.invoke("main", "get_session_state ").error, "Command get_session_state  not found");
  EXPECT_EQ(shell.invoke("main", "show_quick_panel").error, "Command show_quick_panel not found");
}

}  // namespace
