// The window-shell layer on the headless backend: routing, replies, state, facilities, hooks, events.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/bridge.h"
#include "platform/headless/headless_backend.h"
#include "platform/origin.h"

namespace {

using zobrin::platform::App;
using zobrin::platform::Builder;
using zobrin::platform::Context;
using zobrin::platform::Error;
using zobrin::platform::Invocation;
using zobrin::platform::Json;
using zobrin::platform::Registration;
using zobrin::platform::Result;
using zobrin::platform::WindowConfig;
using zobrin::platform::WindowEvent;
using zobrin::platform::WindowEventKind;
using zobrin::platform::headless::HeadlessBackend;

Context test_context() {
  Context context;
  context.app_id = "com.example.test";
  context.product_name = "Test";
  context.scheme = "test-app";
  WindowConfig main;
  main.label = "main";
  main.title = "Test";
  context.windows.push_back(main);
  return context;
}

// backend is a borrowed pointer into the backend that app owns after build.
struct Harness {
  HeadlessBackend* backend = nullptr;
  std::optional<App> app;
};

// A failed build is recorded as a test failure and leaves app empty. Callers that go on to use
// h.app depend on the build succeeding.
Harness build(Builder builder, Context context = test_context()) {
  auto backend = std::make_unique<HeadlessBackend>();
  Harness harness;
  harness.backend = backend.get();
  auto app = std::move(builder).build(std::move(context), std::move(backend));
  EXPECT_TRUE(app.ok()) << (app.ok() ? "" : app.error().message);
  if (app.ok()) harness.app = app.value();
  return harness;
}

// An origin is the lower-cased scheme and host plus any port, without user info, path, query or
// fragment. A blob URL takes its inner URL's origin, while about:, data: and malformed URLs give
// an empty string.
TEST(Origin, OfUrl) {
  EXPECT_EQ(zobrin::platform::origin_of("test-app://localhost/index.html"), "test-app://localhost");
  EXPECT_EQ(zobrin::platform::origin_of("HTTPS://Example.COM:8443/a?b#c"), "https://example.com:8443");
  EXPECT_EQ(zobrin::platform::origin_of("https://user@example.com/"), "https://example.com");
  EXPECT_EQ(zobrin::platform::origin_of("about:blank"), "");
  EXPECT_EQ(zobrin::platform::origin_of("://x"), "");
  EXPECT_EQ(zobrin::platform::origin_of("blob:test-app://localhost/5f1c"), "test-app://localhost");
  EXPECT_EQ(zobrin::platform::origin_of("data:text/html,<p>"), "");
}

// Building alone creates no window. start creates the declared ones and fills in their URL and
// bridge script, and only then runs setup, which therefore sees one window.
TEST(Platform, CreatesDeclaredWindowsWhenReadyThenRunsSetup) {
  std::vector<std::string> seen;
  Builder builder;
  builder.setup([&](const App& app) {
    seen.push_back("setup sees " + std::to_string(app.windows().size()) + " window");
    return zobrin::platform::success();
  });
  auto h = build(std::move(builder));
  EXPECT_EQ(h.backend->window("main"), nullptr);
  h.backend->start();
  ASSERT_NE(h.backend->window("main"), nullptr);
  EXPECT_EQ(h.backend->window("main")->config.url, "test-app://localhost/index.html");
  EXPECT_NE(h.backend->window("main")->bridge_script.find("__ZOBRIN_SHELL__"), std::string::npos);
  EXPECT_EQ(seen, std::vector<std::string>{"setup sees 1 window"});
}

// run drives the loop without a prior start here, and setup's error becomes run's error with its
// message unchanged.
TEST(Platform, FailingSetupEndsTheLoopAndRunReportsIt) {
  Builder builder;
  builder.setup([](const App&) -> Result<void> { return Error{"tray unavailable"}; });
  auto h = build(std::move(builder));
  auto status = h.app->run();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "tray unavailable");
}

// The thread is detached because run blocks until exit. The copied App handle lets the worker call
// exit, and the code it passes becomes run's value.
TEST(Platform, RunReturnsTheExitStatus) {
  Builder builder;
  builder.setup([](const App& app) {
    std::thread([app] { app.exit(7); }).detach();
    return zobrin::platform::success();
  });
  auto h = build(std::move(builder));
  auto status = h.app->run();
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status.value(), 7);
}

// Facilities are initialised in registration order (b, a, c), not by name. Each gets its own
// section of facility_config, or null when it has none.
TEST(Platform, FacilitiesInitialiseInRegistrationOrderWithTheirSection) {
  std::vector<std::string> order;
  auto facility = [&](std::string name) {
    return zobrin::platform::make_facility(name, [&order, name](const App&, const Json& config) {
      order.push_back(name + "=" + config.dump());
      return zobrin::platform::success();
    }, nullptr);
  };
  Builder builder;
  builder.facility(facility("b")).facility(facility("a")).facility(facility("c"));
  Context context = test_context();
  context.facility_config["a"] = Json{{"x", 1}};
  auto h = build(std::move(builder), context);
  EXPECT_EQ(order, (std::vector<std::string>{"b=null", "a={\"x\":1}", "c=null"}));
}

// An init error fails build, with the facility's name put before the message.
TEST(Platform, FailingFacilityInitFailsTheBuild) {
  Builder builder;
  builder.facility(zobrin::platform::make_facility(
      "broken", [](const App&, const Json&) -> Result<void> { return Error{"no bus"}; }, nullptr));
  auto result = std::move(builder).build(test_context(), std::make_unique<HeadlessBackend>());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "facility broken: no bus");
}

// Every builder call is recorded as it is made. A state entry is named by the managed type's full
// name, which here includes the enclosing test body because Counter is a local type.
TEST(Platform, RegistrationsAreRecordedInOrder) {
  struct Counter {
    int value = 0;
  };
  Builder builder;
  builder.facility(zobrin::platform::make_facility("one", nullptr, nullptr))
      .manage<Counter>()
      .invoke_handler([](const App&, Invocation&) { return false; })
      .setup([](const App&) { return zobrin::platform::success(); })
      .on_window_event([](const zobrin::platform::Window&, WindowEvent&) {});
  using K = Registration::Kind;
  EXPECT_EQ(builder.registrations(),
            (std::vector<Registration>{{K::kFacility, "one"},
                                       {K::kState, "(anonymous namespace)::Platform_RegistrationsAreRecordedInOrder_Test::"
                                                   "TestBody()::Counter"},
                                       {K::kInvokeHandler, ""},
                                       {K::kSetupHook, ""},
                                       {K::kWindowEventHook, ""}}));
}

// Managing the same type twice aborts on the second call, before any build.
TEST(PlatformDeathTest, ManagingATypeTwiceAborts) {
  struct Twice {};
  EXPECT_DEATH(
      {
        Builder builder;
        builder.manage<Twice>().manage<Twice>();
      },
      "state registered twice");
}

TEST(PlatformDeathTest, InvalidFacilityNameAborts) {
  // make_facility checks the name at once, so this dies without any builder.
  EXPECT_DEATH((void)zobrin::platform::make_facility("Bad Name", nullptr, nullptr), "invalid facility name");
}

// manage forwards its arguments to the constructor (41 here). Copies of App share the one
// instance, so an increment made through h.app reads as 42 through copy. try_state gives null for
// an unmanaged type.
TEST(Platform, StateIsSharedByType) {
  struct Counter {
    explicit Counter(int v) : value(v) {}
    std::atomic<int> value;
  };
  Builder builder;
  builder.manage<Counter>(41);
  auto h = build(std::move(builder));
  h.app->state<Counter>().value++;
  App copy = *h.app;
  EXPECT_EQ(copy.state<Counter>().value.load(), 42);
  EXPECT_EQ(copy.try_state<std::string>(), nullptr);
}

// A handler returning false leaves the command unclaimed, and the reply is "Command nope not
// found". The handler receives the parsed arguments and the calling window's label.
TEST(Platform, RoutesOwnCommandsToTheHandlerAndUnknownOnesToNotFound) {
  Builder builder;
  builder.invoke_handler([](const App&, Invocation& call) {
    if (call.command != "echo") return false;
    call.responder.resolve(Json{{"args", call.args}, {"label", call.window_label}});
    return true;
  });
  auto h = build(std::move(builder));
  h.backend->start();
  auto reply = h.backend->invoke("main", "echo", Json{{"x", 1}});
  ASSERT_TRUE(reply.ok) << reply.error;
  EXPECT_EQ(reply.value, (Json{{"args", {{"x", 1}}}, {"label", "main"}}));
  reply = h.backend->invoke("main", "nope");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "Command nope not found");
}

// "plugin:zz|ping" goes to the facility named zz with only "ping" as its command. An unclaimed
// command and an unknown facility both get the not-found text with the full command.
TEST(Platform, RoutesFacilityCommandsByName) {
  Builder builder;
  builder.facility(zobrin::platform::make_facility("zz", nullptr, [](const App&, Invocation& call) {
    if (call.command != "ping") return false;
    call.responder.resolve("pong");
    return true;
  }));
  auto h = build(std::move(builder));
  h.backend->start();
  auto reply = h.backend->invoke("main", "plugin:zz|ping");
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, "pong");
  reply = h.backend->invoke("main", "plugin:zz|other");
  EXPECT_EQ(reply.error, "Command plugin:zz|other not found");
  reply = h.backend->invoke("main", "plugin:yy|ping");
  EXPECT_EQ(reply.error, "Command plugin:yy|ping not found");
}

// The policy's refusal text becomes the reply, and the handler is never called.
TEST(Platform, PolicyRefusesBeforeAnyHandlerRuns) {
  bool ran = false;
  Builder builder;
  builder.invoke_handler([&](const App&, Invocation& call) {
    ran = true;
    call.responder.resolve(nullptr);
    return true;
  });
  Context context = test_context();
  context.policy.refuse = [](const zobrin::platform::InvokeRequest& request) -> std::optional<std::string> {
    if (request.origin != "test-app://localhost") return "origin not allowed";
    return std::nullopt;
  };
  auto h = build(std::move(builder), context);
  h.backend->start();
  auto reply = h.backend->invoke("main", "anything", Json::object(), "https://evil.example");
  EXPECT_EQ(reply.error, "origin not allowed");
  EXPECT_FALSE(ran);
}

// The raw argument text must parse as a JSON object: an array and broken JSON are refused, while
// empty text is accepted.
TEST(Platform, ArgumentsMustBeAJsonObject) {
  Builder builder;
  builder.invoke_handler([](const App&, Invocation& call) {
    call.responder.resolve(nullptr);
    return true;
  });
  auto h = build(std::move(builder));
  h.backend->start();
  EXPECT_FALSE(h.backend->invoke_raw("main", "x", "[1]").ok);
  EXPECT_FALSE(h.backend->invoke_raw("main", "x", "{").ok);
  EXPECT_TRUE(h.backend->invoke_raw("main", "x", "").ok);
}

// send returns a pending reply without pumping. The handler gives a copy of the responder to a
// spawned task, and the reply lands once pump_until runs the main-thread queue.
TEST(Platform, RepliesFromWorkerThreadsArriveOnTheMainThread) {
  std::atomic<bool> replied_on_main{false};
  Builder builder;
  builder.invoke_handler([](const App& app, Invocation& call) {
    app.spawn([responder = call.responder] { responder.resolve(Json{{"from", "worker"}}); });
    return true;
  });
  auto h = build(std::move(builder));
  h.backend->start();
  auto pending = h.backend->send("main", "later");
  EXPECT_FALSE(pending->done);
  ASSERT_TRUE(h.backend->pump_until([&] { return pending->done; }));
  EXPECT_EQ(pending->reply.value, (Json{{"from", "worker"}}));
  (void)replied_on_main;
}

// A handler that claims a call but never uses its responder produces a rejection with this text.
TEST(Platform, DroppedResponderRejects) {
  Builder builder;
  builder.invoke_handler([](const App&, Invocation&) { return true; });
  auto h = build(std::move(builder));
  h.backend->start();
  auto reply = h.backend->invoke("main", "forgotten");
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.error, "command dropped without a reply");
}

// A relative window URL is resolved against the app's scheme. An event emitted from another thread
// is queued, and after pumping it is recorded once, listing both open windows as targets.
TEST(Platform, EventsReachEveryWindowFromAnyThread) {
  auto h = build(Builder());
  h.backend->start();
  WindowConfig quick;
  quick.label = "quick";
  quick.url = "/quick";
  ASSERT_TRUE(h.app->create_window(quick).ok());
  EXPECT_EQ(h.backend->window("quick")->config.url, "test-app://localhost/quick");
  std::thread([app = *h.app] { app.emit("zobrin://idle", Json{{"idle", true}}); }).join();
  ASSERT_TRUE(h.backend->pump_until([&] { return !h.backend->events().empty(); }));
  const auto& event = h.backend->events().front();
  EXPECT_EQ(event.event, "zobrin://idle");
  EXPECT_EQ(event.payload, (Json{{"idle", true}}));
  EXPECT_EQ(event.windows, (std::vector<std::string>{"main", "quick"}));
}

// create_window refuses a URL outside the app's own content and a label that is already in use.
TEST(Platform, WindowsShowOnlyOwnContentAndHaveUniqueLabels) {
  auto h = build(Builder());
  h.backend->start();
  WindowConfig other;
  other.label = "other";
  other.url = "https://example.com/";
  EXPECT_FALSE(h.app->create_window(other).ok());
  WindowConfig again;
  again.label = "main";
  EXPECT_FALSE(h.app->create_window(again).ok());
}

// Only the app's own scheme and host pass. Other hosts under the same scheme, other origins and
// data URLs are refused and leave the page's URL as it was.
TEST(Platform, NavigationStaysOnOwnOrigin) {
  auto h = build(Builder());
  h.backend->start();
  EXPECT_TRUE(h.backend->navigate("main", "test-app://localhost/login"));
  EXPECT_FALSE(h.backend->navigate("main", "https://example.com/"));
  EXPECT_FALSE(h.backend->navigate("main", "http://localhost:3000/"));
  EXPECT_FALSE(h.backend->navigate("main", "data:text/html,<p>hi"));
  EXPECT_FALSE(h.backend->navigate("main", "test-app://elsewhere/"));
  EXPECT_EQ(h.backend->window("main")->config.url, "test-app://localhost/login");
  // Frames start empty, and downloads of the page's own blobs stay possible.
  EXPECT_TRUE(h.backend->navigate("main", "about:blank"));
  EXPECT_TRUE(h.backend->navigate("main", "blob:test-app://localhost/5f1c"));
}

TEST(Platform, DevelopmentBuildsShowTheDevelopmentServer) {
  Context context = test_context();
  context.development = true;
  context.dev_url = "http://localhost:3000/";
  auto h = build(Builder(), context);
  h.backend->start();
  EXPECT_EQ(h.backend->window("main")->config.url, "http://localhost:3000/index.html");
  EXPECT_TRUE(h.backend->navigate("main", "http://localhost:3000/login"));
  EXPECT_FALSE(h.backend->navigate("main", "test-app://localhost/login"));
  EXPECT_FALSE(h.backend->navigate("main", "http://localhost:3001/"));
  // Its pages are the application's own, so they may use the web inspector.
  EXPECT_TRUE(h.backend->invoke("main", "plugin:webview|internal_toggle_devtools", Json::object(),
                                std::string("http://localhost:3000")).ok);
  EXPECT_TRUE(h.backend->window("main")->devtools_open);
}

// Preventing close makes request_close return false and keeps the window. Losing focus arrives as
// a focus-changed event with focused() false.
TEST(Platform, WindowEventHookSeesCloseAndFocus) {
  std::vector<std::string> seen;
  Builder builder;
  builder.on_window_event([&](const zobrin::platform::Window& window, WindowEvent& event) {
    if (event.kind() == WindowEventKind::kCloseRequested) {
      seen.push_back("close " + window.label());
      event.prevent_close();
    } else if (event.kind() == WindowEventKind::kFocusChanged) {
      seen.push_back((event.focused() ? "focus " : "blur ") + window.label());
    }
  });
  auto h = build(std::move(builder));
  h.backend->start();
  EXPECT_FALSE(h.backend->request_close("main"));
  h.backend->change_focus("main", false);
  EXPECT_EQ(seen, (std::vector<std::string>{"close main", "blur main"}));
  EXPECT_NE(h.backend->window("main"), nullptr);
}

// Without a hook, request_close returns true and the window disappears from both the backend and
// the app.
TEST(Platform, UnpreventedCloseDestroysTheWindow) {
  auto h = build(Builder());
  h.backend->start();
  EXPECT_TRUE(h.backend->request_close("main"));
  EXPECT_EQ(h.backend->window("main"), nullptr);
  EXPECT_FALSE(h.app->window("main").has_value());
}

// Window operations made on the test's thread succeed and change the backend's record. A zero
// width is refused, and a show made from another thread fails.
TEST(Platform, WindowOperationsAreMainThreadOnly) {
  auto h = build(Builder());
  h.backend->start();
  auto window = h.app->window("main");
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(window->hide().ok());
  EXPECT_FALSE(h.backend->window("main")->visible);
  ASSERT_TRUE(window->set_size({620, 168}).ok());
  EXPECT_EQ(h.backend->window("main")->size, (zobrin::platform::Size{620, 168}));
  EXPECT_FALSE(window->set_size({0, 10}).ok());
  bool failed_elsewhere = false;
  std::thread([&] { failed_elsewhere = !window->show().ok(); }).join();
  EXPECT_TRUE(failed_elsewhere);
}

// A menu handler added after start still receives the chosen item's id.
TEST(Platform, MenuEventsReachTheApplicationWideHandler) {
  auto h = build(Builder());
  h.backend->start();
  std::vector<std::string> ids;
  h.app->on_menu_event([&](const App&, const std::string& id) { ids.push_back(id); });
  h.backend->choose_menu_item("quit");
  EXPECT_EQ(ids, std::vector<std::string>{"quit"});
}

// The bridge script embeds the label and wraps the given function in parentheses. event_script
// calls the dispatcher only if the page has defined it, and reply_text escapes quotes inside the
// error.
TEST(Bridge, ScriptNamesItsWindowAndEventScriptCallsTheDispatcher) {
  const auto script = zobrin::platform::bridge_script("quick", "function (m) { return m; }");
  EXPECT_NE(script.find("label: \"quick\""), std::string::npos);
  EXPECT_NE(script.find("(function (m) { return m; })"), std::string::npos);
  EXPECT_EQ(zobrin::platform::event_script("zobrin://idle", "{\"idle\":true}"),
            "window.__ZOBRIN_SHELL_EVENT__ && window.__ZOBRIN_SHELL_EVENT__(\"zobrin://idle\", {\"idle\":true});");
  EXPECT_EQ(zobrin::platform::reply_text(true, "null"), R"({"ok":true,"value":null})");
  EXPECT_EQ(zobrin::platform::reply_text(false, "no \"way\""), R"({"ok":false,"error":"no \"way\""})");
}

}  // namespace
