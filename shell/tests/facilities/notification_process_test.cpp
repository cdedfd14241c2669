/*
 * Runs the notification and process facilities on the headless backend through start_with and
 * calls their commands through backend.invoke on the "main" window. The backend records posted
 * notifications and restart requests, and it can switch the notification service off, so the tests
 * can check what happened beside each reply.
 */
#include <gtest/gtest.h>

#include "facilities/facilities.h"
#include "facility_harness.h"

namespace zobrin::facilities {
namespace {

using platform::Json;
using testing::start_with;

TEST(NotificationFacility, PostsThroughTheSystemService) {
  auto started = start_with(notification());
  auto& backend = *started.backend;
  // These commands take no arguments; the replies are a boolean and a permission word.
  EXPECT_EQ(backend.invoke("main", "plugin:notification|is_permission_granted").value, true);
  EXPECT_EQ(backend.invoke("main", "plugin:notification|request_permission").value, "granted");
  const auto shown = backend.invoke("main", "plugin:notification|notify", Json{{"options", {{"title", "Break"}, {"body", "Stand up"}}}});
  ASSERT_TRUE(shown.ok) << shown.error;
  ASSERT_EQ(backend.notifications().size(), 1U);
  EXPECT_EQ(backend.notifications()[0].title, "Break");
  EXPECT_EQ(backend.notifications()[0].body, "Stand up");

  // A notification without a title is refused.
  EXPECT_FALSE(backend.invoke("main", "plugin:notification|notify", Json{{"options", {{"body", "x"}}}}).ok);
  // A command the facility does not handle fails instead of replying with an empty success.
  const auto unsupported = backend.invoke("main", "plugin:notification|create_channel", Json{{"id", "x"}});
  EXPECT_FALSE(unsupported.ok);
}

TEST(NotificationFacility, WithoutServiceIsDeniedAndFailsRatherThanPretending) {
  auto started = start_with(notification());
  auto& backend = *started.backend;
  // The service is turned off after start, so the facility has to check availability on each call.
  backend.set_notifications_available(false);
  EXPECT_EQ(backend.invoke("main", "plugin:notification|is_permission_granted").value, false);
  EXPECT_EQ(backend.invoke("main", "plugin:notification|request_permission").value, "denied");
  EXPECT_FALSE(backend.invoke("main", "plugin:notification|notify", Json{{"options", {{"title", "x"}}}}).ok);
  EXPECT_TRUE(backend.notifications().empty());
}

TEST(NotificationFacility, ReplacesThePageNotificationInterface) {
  auto started = start_with(notification());
  const auto* main = started.backend->window("main");
  ASSERT_NE(main, nullptr);
  // The facility adds exactly one page script to the main window, which replaces
  // window.Notification with calls to the notify command.
  ASSERT_EQ(main->config.page_scripts.size(), 1U);
  EXPECT_NE(main->config.page_scripts[0].find("Object.defineProperty(window, 'Notification'"), std::string::npos);
  EXPECT_NE(main->config.page_scripts[0].find("plugin:notification|notify"), std::string::npos);
}

TEST(ProcessFacility, RestartEndsTheLoopForARelaunch) {
  auto started = start_with(process());
  auto& backend = *started.backend;
  EXPECT_TRUE(backend.invoke("main", "plugin:process|restart").ok);
  EXPECT_TRUE(backend.restart_requested());
  EXPECT_EQ(backend.exit_status(), 0);
  // Once a restart has been requested, a later exit request is refused.
  EXPECT_FALSE(backend.invoke("main", "plugin:process|exit").ok);
}

}  // namespace
}  // namespace zobrin::facilities
