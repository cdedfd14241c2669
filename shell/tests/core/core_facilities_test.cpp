// The window shell's own facilities (app, window, webview, event, path, image, resources) on the
// headless backend, called the way pages call them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/headless/headless_backend.h"

namespace {

using zobrin::platform::App;
using zobrin::platform::Builder;
using zobrin::platform::Context;
using zobrin::platform::Json;
using zobrin::platform::Monitor;
using zobrin::platform::Reply;
using zobrin::platform::WindowConfig;
using zobrin::platform::headless::HeadlessBackend;

// A 2 × 1 PNG: one opaque red pixel, one half-transparent blue one.
const std::vector<int> kTwoPixelPng{
    137, 80, 78, 71, 13, 10, 26, 10, 0,   0,   0,   13,  73,  72,  68, 82, 0,  0,   0,   2,   0,   0,   0,  1,
    8,   6,  0,  0,  0,  244, 34, 127, 138, 0,   0,   0,   14,  73,  68, 65, 84, 120, 156, 99,  248, 207, 192, 0,
    66,  13, 0,  15, 122, 3, 126, 119, 233, 127, 151, 0,   0,   0,   0,  73, 69, 78,  68,  174, 66,  96,  130};

// Builds an App on the headless backend with two windows. main is 1280 by 800; quick is 620 by
// 168, fixed-size, undecorated and not maximizable. Each test sends commands as if from a page in
// the named window.
class CoreFacilities : public ::testing::Test {
 protected:
  void SetUp() override {
    Context context;
    context.app_id = "com.example.test";
    context.product_name = "Test";
    context.version = "2.3.4";
    context.scheme = "test-app";
    WindowConfig main;
    main.label = "main";
    main.title = "Main Window";
    main.size = {1280, 800};
    WindowConfig quick;
    quick.label = "quick";
    quick.title = "Quick";
    quick.size = {620, 168};
    quick.resizable = false;
    quick.decorations = false;
    quick.maximizable = false;
    context.windows = {main, quick};
    auto owned = std::make_unique<HeadlessBackend>();
    // The raw pointer is taken before the App takes ownership; the App keeps the backend alive for
    // the whole test.
    backend = owned.get();
    auto built = Builder().build(std::move(context), std::move(owned));
    ASSERT_TRUE(built.ok()) << built.error().message;
    app = built.value();
    // The backend is started and pumped once before any test sends a command.
    backend->start();
    backend->pump();
  }
  void TearDown() override {
    // app stays empty when SetUp failed an ASSERT, so shutdown runs only on an App that was built.
    if (app) app->shutdown();
  }

  Reply call(const std::string& label, const std::string& command, const Json& args = Json::object()) {
    return backend->invoke(label, command, args);
  }
  // Records a failure on an error reply but still returns the value, so one bad call does not stop
  // the rest of the test.
  Json value(const std::string& label, const std::string& command, const Json& args = Json::object()) {
    const Reply reply = call(label, command, args);
    EXPECT_TRUE(reply.ok) << command << ": " << reply.error;
    return reply.value;
  }

  HeadlessBackend* backend = nullptr;
  std::optional<App> app;
};

TEST_F(CoreFacilities, AppAnswersTheIdentityOfTheContext) {
  // Both windows get the same answers. The first three come from the context; shell_version does
  // not.
  for (const std::string label : {"main", "quick"}) {
    EXPECT_EQ(value(label, "plugin:app|version"), "2.3.4");
    EXPECT_EQ(value(label, "plugin:app|name"), "Test");
    EXPECT_EQ(value(label, "plugin:app|identifier"), "com.example.test");
    EXPECT_EQ(value(label, "plugin:app|shell_version"), "1.0.0");
    EXPECT_EQ(value(label, "plugin:app|supports_multiple_windows"), true);
  }
  // register_listener must fail. uninstall is not a command, so it gets the generic not-found
  // text.
  EXPECT_FALSE(call("main", "plugin:app|register_listener", {{"event", "back"}}).ok);
  EXPECT_EQ(call("main", "plugin:app|uninstall").error, "Command plugin:app|uninstall not found");
}

TEST_F(CoreFacilities, SetSizeResizesTheCallingWindowInLogicalPixels) {
  // Without a label the calling window is resized. A logical height of 212.4 is rounded up to 213,
  // not down.
  EXPECT_EQ(value("quick", "plugin:window|set_size",
                  {{"label", "quick"}, {"value", {{"type", "Logical"}, {"width", 620}, {"height", 212.4}}}}),
            nullptr);
  EXPECT_EQ(backend->window("quick")->size, (zobrin::platform::Size{620, 213}));  // never cuts the content

  // At scale 2, a physical 1240 by 300 becomes 620 by 150: the headless window keeps its size in
  // logical pixels.
  backend->set_scale_factor(2.0);
  EXPECT_EQ(value("quick", "plugin:window|set_size", {{"value", {{"type", "Physical"}, {"width", 1240}, {"height", 300}}}}),
            nullptr);
  EXPECT_EQ(backend->window("quick")->size, (zobrin::platform::Size{620, 150}));
}

TEST_F(CoreFacilities, SetSizeRefusesOtherWindowsAndBadSizes) {
  const auto before = backend->window("quick")->size;
  struct Case {
    Json args;
    std::string error;
  };
  // A window may resize only itself, and the size must lie within 1 to 16384 logical pixels. The
  // type must be Logical or Physical, and a width given as text is named as `width`. After every
  // refusal, neither window's size has changed.
  const std::vector<Case> cases{
      {{{"label", "main"}, {"value", {{"type", "Logical"}, {"width", 10}, {"height", 10}}}}, "a window may resize only itself"},
      {{{"label", "ghost"}, {"value", {{"type", "Logical"}, {"width", 10}, {"height", 10}}}}, "window not found"},
      {{{"label", "quick"}}, "command set_size missing required key value"},
      {{{"value", {{"type", "Logical"}, {"width", 0}, {"height", 10}}}},
       "invalid args `value` for command `set_size`: a window size must be between 1 and 16384 logical pixels"},
      {{{"value", {{"type", "Logical"}, {"width", 620}, {"height", 1e9}}}},
       "invalid args `value` for command `set_size`: a window size must be between 1 and 16384 logical pixels"},
      {{{"value", {{"type", "Inches"}, {"width", 6}, {"height", 2}}}},
       "invalid args `value` for command `set_size`: unknown size type \"Inches\", expected Logical or Physical"},
      {{{"value", {{"type", "Logical"}, {"width", "620"}, {"height", 2}}}},
       "invalid args `width` for command `set_size`: invalid type: string \"620\", expected f64"},
      {{{"value", {{"width", 6}, {"height", 2}}}}, "command set_size missing required key type"},
  };
  for (const auto& c : cases) {
    const Reply reply = call("quick", "plugin:window|set_size", c.args);
    EXPECT_FALSE(reply.ok) << c.args.dump();
    EXPECT_EQ(reply.error, c.error) << c.args.dump();
  }
  EXPECT_EQ(backend->window("quick")->size, before);
  EXPECT_EQ(backend->window("main")->size, (zobrin::platform::Size{1280, 800}));
}

TEST_F(CoreFacilities, WindowQueriesReadTheTargetWindow) {
  backend->set_scale_factor(1.5);
  EXPECT_EQ(value("main", "plugin:window|title"), "Main Window");
  EXPECT_EQ(value("main", "plugin:window|title", {{"label", "quick"}}), "Quick");
  // At scale 1.5, main's 1280 by 800 logical pixels read back as 1920 by 1200 physical. Quick's
  // outer size is 620 × 1.5 = 930 by 168 × 1.5 = 252.
  EXPECT_EQ(value("main", "plugin:window|inner_size"), (Json{{"width", 1920}, {"height", 1200}}));
  EXPECT_EQ(value("quick", "plugin:window|outer_size"), (Json{{"width", 930}, {"height", 252}}));
  EXPECT_EQ(value("main", "plugin:window|scale_factor"), 1.5);
  EXPECT_EQ(value("quick", "plugin:window|is_decorated"), false);
  EXPECT_EQ(value("quick", "plugin:window|is_resizable"), false);
  EXPECT_EQ(value("quick", "plugin:window|is_maximizable"), false);
  EXPECT_EQ(value("main", "plugin:window|is_maximizable"), true);
  EXPECT_EQ(value("main", "plugin:window|get_all_windows"), (Json{"main", "quick"}));
  // theme is null until the backend reports a system theme.
  EXPECT_EQ(value("main", "plugin:window|theme"), nullptr);
  backend->set_system_theme("dark");
  EXPECT_EQ(value("main", "plugin:window|theme"), "dark");
  // A label naming no window, and a label that is not a string, are both errors rather than a
  // fallback to the caller.
  EXPECT_EQ(call("main", "plugin:window|title", {{"label", "ghost"}}).error, "window not found");
  EXPECT_EQ(call("main", "plugin:window|title", {{"label", 3}}).error,
            "invalid args `label` for command `title`: invalid type: integer `3`, expected a string");
  EXPECT_FALSE(call("main", "plugin:window|activity_name").ok);
}

// main flips between maximized and not on each call. On quick, which is not maximizable, the call
// still replies null but leaves the window unmaximized.
TEST_F(CoreFacilities, ToggleMaximizeOnlyWhereMaximizingIsOffered) {
  EXPECT_EQ(value("main", "plugin:window|internal_toggle_maximize"), nullptr);
  EXPECT_EQ(value("main", "plugin:window|is_maximized"), true);
  EXPECT_EQ(value("main", "plugin:window|internal_toggle_maximize"), nullptr);
  EXPECT_EQ(value("main", "plugin:window|is_maximized"), false);
  EXPECT_EQ(value("quick", "plugin:window|internal_toggle_maximize"), nullptr);
  EXPECT_EQ(value("quick", "plugin:window|is_maximized"), false);
}

TEST_F(CoreFacilities, MonitorsAndThePointer) {
  // Side-by-side monitors: left has a 32-pixel panel at its top, and right is primary at scale 2.
  backend->set_monitors({Monitor{"left", {0, 0}, {1920, 1080}, {0, 32}, {1920, 1048}, 1.0, false},
                         Monitor{"right", {1920, 0}, {2560, 1440}, {1920, 0}, {2560, 1440}, 2.0, true}});
  backend->set_cursor_position({2000, 50});
  // The wire form uses workArea and scaleFactor and has no primary key.
  const Json right = {{"name", "right"},
                      {"position", {{"x", 1920}, {"y", 0}}},
                      {"size", {{"width", 2560}, {"height", 1440}}},
                      {"workArea", {{"position", {{"x", 1920}, {"y", 0}}}, {"size", {{"width", 2560}, {"height", 1440}}}}},
                      {"scaleFactor", 2.0}};
  EXPECT_EQ(value("main", "plugin:window|available_monitors").size(), 2U);
  EXPECT_EQ(value("main", "plugin:window|primary_monitor"), right);
  // 1920.5 lies on right, which starts at x 1920. 1919 is the last column of left, and -5 is on no
  // monitor, so the reply is null.
  EXPECT_EQ(value("main", "plugin:window|monitor_from_point", {{"x", 1920.5}, {"y", 10}}), right);
  EXPECT_EQ(value("main", "plugin:window|monitor_from_point", {{"x", 1919}, {"y", 10}})["name"], "left");
  EXPECT_EQ(value("main", "plugin:window|monitor_from_point", {{"x", -5}, {"y", 10}}), nullptr);
  // current_monitor goes by the window's position; the pointer at 2000,50 lies on right instead.
  EXPECT_EQ(value("main", "plugin:window|current_monitor")["name"], "left");  // the window sits at 0,0
  EXPECT_EQ(value("main", "plugin:window|cursor_position"), (Json{{"x", 2000}, {"y", 50}}));
  EXPECT_EQ(call("main", "plugin:window|monitor_from_point", {{"x", 1}}).error,
            "command monitor_from_point missing required key y");
}

TEST_F(CoreFacilities, WebviewsMatchTheirWindows) {
  // Each window has one web view with its own label. Quick's view sits at 0,0 with the window's
  // 620 by 168 size.
  EXPECT_EQ(value("main", "plugin:webview|get_all_webviews"),
            (Json{{{"label", "main"}, {"windowLabel", "main"}}, {{"label", "quick"}, {"windowLabel", "quick"}}}));
  EXPECT_EQ(value("quick", "plugin:webview|webview_size"), (Json{{"width", 620}, {"height", 168}}));
  EXPECT_EQ(value("quick", "plugin:webview|webview_position"), (Json{{"x", 0}, {"y", 0}}));
  // Release contexts (development off) never open the inspector.
  EXPECT_EQ(call("main", "plugin:webview|internal_toggle_devtools").error,
            "developer tools are available in development builds only");
  // The refusal must also leave the inspector closed.
  EXPECT_FALSE(backend->window("main")->devtools_open);
}

TEST_F(CoreFacilities, EventsReachEveryWindowOrTheNamedOne) {
  // emit reaches every window, listed as main then quick, and carries its payload.
  EXPECT_EQ(value("quick", "plugin:event|emit", {{"event", "plate:changed"}, {"payload", {{"id", 7}}}}), nullptr);
  ASSERT_FALSE(backend->events().empty());
  EXPECT_EQ(backend->events().back().event, "plate:changed");
  EXPECT_EQ(backend->events().back().payload, (Json{{"id", 7}}));
  EXPECT_EQ(backend->events().back().windows, (std::vector<std::string>{"main", "quick"}));

  // emit_to reaches only the target window, and a missing payload arrives as null.
  EXPECT_EQ(value("main", "plugin:event|emit_to", {{"target", {{"label", "quick"}}}, {"event", "focus-input"}}), nullptr);
  EXPECT_EQ(backend->events().back().event, "focus-input");
  EXPECT_EQ(backend->events().back().payload, nullptr);
  EXPECT_EQ(backend->events().back().windows, (std::vector<std::string>{"quick"}));

  const auto sent = backend->events().size();
  // Names containing quotes, parentheses, semicolons or spaces are refused. The unchanged count
  // checks that none of the three refused calls sent an event.
  EXPECT_EQ(call("main", "plugin:event|emit", {{"event", "bad name');alert(1);//"}}).error,
            "event names may contain only letters, digits, \"-\", \"/\", \":\" and \"_\"");
  // A target given as a plain string is read as a window label.
  EXPECT_EQ(call("main", "plugin:event|emit_to", {{"target", "ghost"}, {"event", "x"}}).error, "window not found");
  EXPECT_EQ(call("main", "plugin:event|emit").error, "command emit missing required key event");
  EXPECT_EQ(backend->events().size(), sent);
}

TEST_F(CoreFacilities, ImagesAreHeldByResourceIdUntilClosed) {
  // from_bytes decodes the PNG and replies with an integer resource id. rgba returns four values
  // per pixel, in pixel order.
  const Json rid = value("main", "plugin:image|from_bytes", {{"bytes", kTwoPixelPng}});
  ASSERT_TRUE(rid.is_number_integer());
  EXPECT_EQ(value("main", "plugin:image|size", {{"rid", rid}}), (Json{{"width", 2}, {"height", 1}}));
  EXPECT_EQ(value("main", "plugin:image|rgba", {{"rid", rid}}), (Json{255, 0, 0, 255, 0, 0, 255, 128}));

  // new builds an image straight from width, height and RGBA values, and gets an id of its own.
  const Json made = value("quick", "plugin:image|new", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  EXPECT_NE(made, rid);
  EXPECT_EQ(value("quick", "plugin:image|rgba", {{"rid", made}}), (Json{1, 2, 3, 4}));

  // After resources|close the id is gone for the image commands, and a second close reports no
  // resource.
  EXPECT_EQ(value("main", "plugin:resources|close", {{"rid", rid}}), nullptr);
  EXPECT_EQ(call("main", "plugin:image|size", {{"rid", rid}}).error, "no image with rid " + rid.dump());
  EXPECT_EQ(call("main", "plugin:resources|close", {{"rid", rid}}).error, "no resource with rid " + rid.dump());
}

// Errors are compared by their start only, since some carry more detail after it.
TEST_F(CoreFacilities, ImageInputIsCheckedBeforeAnythingIsHeld) {
  struct Case {
    std::string command;
    Json args;
    std::string error_start;
  };
  std::vector<int> damaged = kTwoPixelPng;
  damaged[45] ^= 0xFF;  // inside the compressed pixels
  // bytes must be a list of integers from 0 to 255. new needs width × height × 4 values and sides
  // from 1 to 8192. from_path reports the path it could not read.
  const std::vector<Case> cases{
      {"from_bytes", {{"bytes", {1, 2, 3}}}, "not a PNG image"},
      {"from_bytes", {{"bytes", damaged}}, "the PNG image is damaged"},
      {"from_bytes", {{"bytes", {1, 256}}}, "invalid args `bytes` for command `from_bytes`: invalid value: integer `256`, expected u8"},
      {"from_bytes", {{"bytes", "iVBOR"}}, "invalid args `bytes` for command `from_bytes`: invalid type"},
      {"new", {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}, "the pixels do not match the image size"},
      {"new", {{"rgba", Json::array()}, {"width", 0}, {"height", 1}}, "the image must be between 1 and 8192"},
      {"from_path", {{"path", "/nonexistent/icon.png"}}, "cannot read /nonexistent/icon.png"},
  };
  for (const auto& c : cases) {
    const Reply reply = call("main", "plugin:image|" + c.command, c.args);
    EXPECT_FALSE(reply.ok) << c.command << " " << c.args.dump();
    EXPECT_TRUE(reply.error.starts_with(c.error_start)) << reply.error;
  }
  // Nothing was kept: the next image gets the first id.
  EXPECT_EQ(value("main", "plugin:image|new", {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}}), 1);
}

TEST_F(CoreFacilities, ImageFromAPngFile) {
  // The process id in the name keeps test runs that happen at the same time from sharing the file.
  const auto file = std::filesystem::temp_directory_path() / ("core-facilities-" + std::to_string(::getpid()) + ".png");
  {
    std::ofstream out(file, std::ios::binary);
    for (const int byte : kTwoPixelPng) out.put(static_cast<char>(byte));
  }
  const Json rid = value("main", "plugin:image|from_path", {{"path", file.string()}});
  // The file is deleted before the image is queried, and size still answers, so from_path has
  // already read the whole file.
  std::filesystem::remove(file);
  EXPECT_EQ(value("main", "plugin:image|size", {{"rid", rid}}), (Json{{"width", 2}, {"height", 1}}));
}

TEST_F(CoreFacilities, PathCommands) {
  // join and resolve fold "." and ".." segments. resolve starts over at each absolute segment, so
  // "/etc" drops "/srv/x". extname gives only the last extension, without its dot, and basename
  // drops the given suffix.
  EXPECT_EQ(value("main", "plugin:path|join", {{"paths", {"/home/ana", "notes", "../todo.md"}}}), "/home/ana/todo.md");
  EXPECT_EQ(value("main", "plugin:path|basename", {{"path", "/a/b/report.pdf"}, {"ext", ".pdf"}}), "report");
  EXPECT_EQ(value("main", "plugin:path|extname", {{"path", "/a/b/report.tar.gz"}}), "gz");
  EXPECT_EQ(value("main", "plugin:path|is_absolute", {{"path", "a/b"}}), false);
  EXPECT_EQ(value("main", "plugin:path|resolve", {{"paths", {"/srv", "x", "/etc", "./hosts"}}}), "/etc/hosts");
  // appData lies under a directory named after the context's app_id.
  const Json app_data = value("main", "plugin:path|resolve_directory", {{"directory", "appData"}, {"path", "db"}});
  ASSERT_TRUE(app_data.is_string());
  EXPECT_TRUE(app_data.get<std::string>().ends_with("/com.example.test/db")) << app_data;
  EXPECT_EQ(call("main", "plugin:path|resolve_directory", {{"directory", "nowhere"}}).error, "unknown directory \"nowhere\"");
  EXPECT_EQ(call("main", "plugin:path|join", {{"paths", {"a", 1}}}).error,
            "invalid args `paths` for command `join`: invalid type: integer `1`, expected a string");
}

// A registered facility named like a core one makes build fail with an error naming it.
TEST(CoreFacilityNames, ARegisteredFacilityCannotTakeACoreName) {
  Context context;
  context.app_id = "com.example.test";
  context.scheme = "test-app";
  Builder builder;
  builder.facility(zobrin::platform::make_facility("window", nullptr, nullptr));
  auto built = std::move(builder).build(std::move(context), std::make_unique<HeadlessBackend>());
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().message, "facility window is one of the window shell's own");
}

}  // namespace
