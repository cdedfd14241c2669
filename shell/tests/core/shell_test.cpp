// Assembly, the context thread, the exit statuses and the two hooks.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "fixture.h"
#include "lib/context.h"
#include "lib/session.h"
#include "lib/shell.h"
#include "platform/headless/headless_backend.h"

namespace {

using zobrin::platform::Registration;
using Kind = zobrin::platform::Registration::Kind;

// The whole vector is compared, so both the set and the order of registrations are fixed. The
// facilities come first, then the two state types, the invoke handler and the setup hook. The
// process and updater facilities follow, and the window event hook comes last.
TEST(Assembly, RegistersEverythingInOrder) {
  const auto builder = zobrin::assemble();
  const std::vector<Registration> expected{
      {Kind::kFacility, "notification"},
      {Kind::kFacility, "opener"},
      {Kind::kFacility, "deep-link"},
      {Kind::kFacility, "zobrin-mobile"},
      {Kind::kState, "zobrin::QuickMode"},
      {Kind::kState, "zobrin::SessionState"},
      {Kind::kInvokeHandler, ""},
      {Kind::kSetupHook, ""},
      {Kind::kFacility, "process"},
      {Kind::kFacility, "updater"},
      {Kind::kWindowEventHook, ""},
  };
  EXPECT_EQ(builder.registrations(), expected);
}

TEST(Assembly, OpensTheMainWindowOnTheIndexPage) {
  // The fixture shell assembles the app on the headless backend, so the window records below are
  // what the backend was asked to create.
  zobrin::testing::Shell shell;
  const auto* main = shell.backend->window("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->config.url, "zobrin-app://localhost/index.html");
  EXPECT_EQ(main->config.title, "Zobrin");
  EXPECT_EQ(main->size, (zobrin::platform::Size{1280, 800}));
  EXPECT_EQ(main->config.min_size, (zobrin::platform::Size{960, 640}));
  EXPECT_TRUE(main->visible);
  EXPECT_TRUE(main->focused);
  EXPECT_TRUE(main->decorations);
  EXPECT_FALSE(main->always_on_top);
  EXPECT_FALSE(main->config.transparent);
  EXPECT_FALSE(main->config.center);
  // The bridge script injected into the window carries its label, which is how the page learns
  // which window it runs in.
  EXPECT_NE(main->bridge_script.find("label: \"main\""), std::string::npos);
  // At start-up only the main window exists; the quick panel appears later, on first use.
  EXPECT_EQ(shell.backend->window_labels(), std::vector<std::string>{"main"});
}

TEST(Assembly, ConfigurationSections) {
  const auto settings = zobrin::context::facility_settings();
  // facility_settings maps facility names to JSON sections; a facility with no section, like
  // notification, has no key at all.
  EXPECT_EQ(settings.at("deep-link").dump(), R"({"desktop":{"schemes":["zobrin"]}})");
  const auto& updater = settings.at("updater");
  EXPECT_EQ(updater["endpoints"].size(), 1U);
  // The endpoint is checked only by scheme prefix and path suffix, so the host part is left free.
  EXPECT_TRUE(updater["endpoints"][0].get<std::string>().starts_with("https://"));
  EXPECT_TRUE(updater["endpoints"][0].get<std::string>().ends_with("/downloads/desktop/latest.json"));
  EXPECT_EQ(updater["pubkey"].get<std::string>().size(), 152U);
  EXPECT_EQ(updater["windows"].dump(), R"({"installMode":"passive"})");
  EXPECT_FALSE(settings.contains("notification"));
}

TEST(Context, IsBuiltOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack = 0;
  bool other_thread = false;
  const auto caller = pthread_self();
  // The factory runs inside make_context_on_own_thread. It records, from the thread it runs on,
  // that thread's stack size through pthread_getattr_np, and whether that thread differs from the
  // caller.
  auto context = zobrin::make_context_on_own_thread([&]() -> zobrin::platform::Result<zobrin::platform::Context> {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack);
    pthread_attr_destroy(&attributes);
    other_thread = pthread_equal(pthread_self(), caller) == 0;
    return zobrin::context::make(zobrin::testing::fixture_assets());
  });
  ASSERT_TRUE(context.ok());
  EXPECT_TRUE(other_thread);
  // 8 × 1024 × 1024 = 8,388,608 bytes; the check asks only for at least that much.
  EXPECT_GE(stack, 8U * 1024U * 1024U);
}

TEST(Exit, ContextFailureExitsWith101AndOneLine) {
  ::testing::internal::CaptureStderr();
  // A factory that returns an Error makes run_with print exactly one stderr line, "zobrin: …" plus
  // the error text, and return 101.
  const int status = zobrin::run_with(std::make_unique<zobrin::platform::headless::HeadlessBackend>(), [] {
    return zobrin::platform::Result<zobrin::platform::Context>(zobrin::platform::Error{"asset table corrupt"});
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 101);
  EXPECT_EQ(err, "zobrin: the generated application context failed during creation: asset table corrupt\n");
}

TEST(Exit, ContextThrowingExitsWith101) {
  ::testing::internal::CaptureStderr();
  // A factory that throws is handled like a failure: status 101, with the exception's message
  // somewhere in stderr.
  const int status = zobrin::run_with(std::make_unique<zobrin::platform::headless::HeadlessBackend>(),
                                      []() -> zobrin::platform::Result<zobrin::platform::Context> {
                                        throw std::runtime_error("out of memory");
                                      });
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 101);
  EXPECT_NE(err.find("out of memory"), std::string::npos);
}

TEST(Exit, QuitEndsTheLoopWithStatusZero) {
  auto owned = std::make_unique<zobrin::platform::headless::HeadlessBackend>();
  auto* backend = owned.get();
  // Queued before the loop starts; it runs once the start-up hook has installed the menu handler.
  backend->dispatch([backend] { backend->choose_menu_item("quit"); });
  // The fixture assets build a real context, so the loop runs, the queued quit is handled, and
  // run_with returns the status the quit set.
  const int status = zobrin::run_with(std::move(owned), [] { return zobrin::context::make(zobrin::testing::fixture_assets()); });
  EXPECT_EQ(status, 0);
}

TEST(WindowEvents, CloseRequestHidesInsteadOfClosing) {
  zobrin::testing::Shell shell;
  shell.open_quick();
  for (const char* label : {"main", "quick"}) {
    SCOPED_TRACE(label);
    // request_close returning false means the close was refused; the window must still exist, now
    // hidden.
    EXPECT_FALSE(shell.backend->request_close(label));
    ASSERT_NE(shell.backend->window(label), nullptr);
    EXPECT_FALSE(shell.backend->window(label)->visible);
  }
  // Shown again, it is the same window with the same page: nothing was reloaded or recreated.
  ASSERT_TRUE(shell.app->window("main")->show().ok());
  EXPECT_TRUE(shell.backend->window("main")->visible);
  EXPECT_EQ(shell.backend->window("main")->config.url, "zobrin-app://localhost/index.html");
  // The log holds "create main" just once, so showing the window again did not recreate it.
  EXPECT_EQ(std::count(shell.backend->log().begin(), shell.backend->log().end(), "create main"), 1);
}

TEST(WindowEvents, QuickLosingFocusHidesTheQuickPanel) {
  zobrin::testing::Shell shell;
  shell.open_quick();
  // The quick panel stays visible while it has focus and hides as soon as it loses it.
  shell.backend->change_focus("quick", true);
  EXPECT_TRUE(shell.backend->window("quick")->visible);
  shell.backend->change_focus("quick", false);
  EXPECT_FALSE(shell.backend->window("quick")->visible);
}

TEST(WindowEvents, OtherWindowsLosingFocusStayAsTheyAre) {
  zobrin::testing::Shell shell;
  shell.open_quick();
  // Focus loss on the main window changes neither window's visibility.
  shell.backend->change_focus("main", false);
  EXPECT_TRUE(shell.backend->window("main")->visible);
  EXPECT_TRUE(shell.backend->window("quick")->visible);
}

TEST(Startup, StateIsReadyRightAfterStartup) {
  zobrin::testing::Shell shell;
  // Right after start-up the quick mode is "add-plate" and the session is a default SessionInfo.
  // No exit status has been set yet.
  EXPECT_EQ(shell.app->state<zobrin::QuickMode>().get(), "add-plate");
  EXPECT_EQ(shell.app->state<zobrin::SessionState>().get(), zobrin::SessionInfo{});
  EXPECT_FALSE(shell.backend->exit_status().has_value());
}

}  // namespace
