// The real shell under a desktop session (Xvfb, a window manager, a session bus): the production binary
// and the probe, which shows a fixture page that talks to the shell through window.__ZOBRIN_SHELL__.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
namespace wt = zobrin::window_test;

// Paths of the production shell and the probe, supplied by the build as macros.
constexpr const char* kDesktop = ZOBRIN_DESKTOP_BINARY;
constexpr const char* kProbe = ZOBRIN_PROBE_BINARY;

// Waits until a screenshot of the window shows more than a plain background: the page is painted.
std::optional<std::string> wait_for_page(unsigned long window, const std::string& name, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<std::string> shot;
  while (std::chrono::steady_clock::now() < deadline) {
    // Each try overwrites the same file name, so the last shot taken is the one left in the
    // artifacts.
    shot = wt::screenshot(window, name);
    if (shot && wt::colours(*shot) > 2) return shot;
    std::this_thread::sleep_for(250ms);
  }
  return std::nullopt;
}

// Reads the probe's reports until one of `step` whose value is `value` arrives; false after `timeout`.
bool wait_for_report(wt::Process& probe, const std::string& step, const json& value, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // Each read waits at most 1 s, so the deadline is checked at least once a second even while
    // the probe is silent; reports of other steps are read and dropped.
    auto line = probe.read_line(1s);
    if (!line) continue;
    auto report = json::parse(*line, nullptr, false);
    // value is matched as JSON, so the string "x" and a number or object never match each other.
    if (report.is_object() && report.value("step", "") == step && report["value"] == value) return true;
  }
  return false;
}

TEST(DesktopShell, DeepLinksWithInvalidUtf8ReachThePageRepaired) {
  // Bytes that are not UTF-8 are read as U+FFFD and then percent-encoded, as a browser does.
  wt::Process probe(kProbe, {"zobrin://x/\xff?code=\xc3"});
  // A failed spawn leaves pid -1, and nothing below could be read.
  ASSERT_GT(probe.pid(), 0);
  // Each byte that is not UTF-8 is expected as %EF%BF%BD, the percent-encoded U+FFFD; 60 s covers
  // the first start of the shell.
  EXPECT_TRUE(wait_for_report(probe, "deep-link", "zobrin://x/%EF%BF%BD?code=%EF%BF%BD", 60s));
  ASSERT_TRUE(probe.running()) << "the shell ended on a deep link that is not UTF-8";

  // A second launch hands its address to the running instance over the session bus and ends.
  wt::Process second(kProbe, {"zobrin://y/\xff"});
  // Exit 0 within 20 s means the second launch handed over and ended; the report is then read from
  // the first probe's output, not the second's.
  EXPECT_EQ(second.wait_exit(20s), std::optional<int>(0));
  EXPECT_TRUE(wait_for_report(probe, "deep-link", "zobrin://y/%EF%BF%BD", 20s));
  EXPECT_TRUE(probe.running());
}

TEST(DesktopShell, MainWindowShowsTheIndexPage) {
  wt::Process shell(kDesktop);
  ASSERT_GT(shell.pid(), 0);
  auto window = wt::wait_for_window(shell.pid(), "Zobrin", 30s);
  ASSERT_TRUE(window.has_value()) << "no visible window titled Zobrin";
  auto size = wt::geometry(*window);
  ASSERT_TRUE(size.has_value());
  // 1280 by 800 is the size the page's inner-size report also expects.
  EXPECT_EQ(size->width, 1280);
  EXPECT_EQ(size->height, 800);
  auto shot = wait_for_page(*window, "desktop-main-window.png", 30s);
  ASSERT_TRUE(shot.has_value()) << "the window never showed a page";
  EXPECT_TRUE(shell.running());
}

TEST(DesktopShell, CloseRequestHidesTheWindowAndTheProcessKeepsRunning) {
  wt::Process shell(kDesktop);
  auto window = wt::wait_for_window(shell.pid(), "Zobrin", 30s);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(wt::request_close(*window));
  bool hidden = false;
  // Polls up to 50 times at 100 ms, about 5 s, for the window manager to unmap the window.
  for (int i = 0; i < 50 && !hidden; ++i) {
    std::this_thread::sleep_for(100ms);
    hidden = !wt::is_viewable(*window);
  }
  EXPECT_TRUE(hidden) << "the window is still shown after the close request";
  // The extra second lets an exit that follows the hide happen before running() is checked.
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(shell.running()) << "the process ended after the close request";
  // geometry still succeeds only while the X window id exists, so a destroyed window fails here.
  EXPECT_TRUE(wt::geometry(*window).has_value()) << "the window was destroyed instead of hidden";
}

// The desktop session has no tray host: launching the program again is the way back to its window.
TEST(DesktopShell, LaunchingAgainShowsTheHiddenMainWindow) {
  wt::Process shell(kDesktop);
  auto window = wt::wait_for_window(shell.pid(), "Zobrin", 30s);
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(wt::request_close(*window));
  bool hidden = false;
  for (int i = 0; i < 50 && !hidden; ++i) {
    std::this_thread::sleep_for(100ms);
    hidden = !wt::is_viewable(*window);
  }
  ASSERT_TRUE(hidden);

  wt::Process again(kDesktop);
  // Exit 0 means the second launch reached the running shell and ended.
  EXPECT_EQ(again.wait_exit(20s), std::optional<int>(0));
  bool shown = false;
  // Waits up to 10 s, twice the hide wait, for the same window id to be mapped again.
  for (int i = 0; i < 100 && !shown; ++i) {
    std::this_thread::sleep_for(100ms);
    shown = wt::is_viewable(*window);
  }
  EXPECT_TRUE(shown) << "a second launch did not bring the main window back";
  EXPECT_TRUE(shell.running());
}

// Quit (here a launcher's Quit action sent to the running instance) ends every thread and frees
// everything, including the tray icon's folder in the runtime directory.
TEST(DesktopShell, QuitEndsTheProcessAndLeavesNothingBehind) {
  std::string runtime = "/tmp/zobrin-runtime-XXXXXX";
  // mkdtemp fills in the X's in place, hence the writable string; both processes get this
  // directory as XDG_RUNTIME_DIR.
  ASSERT_NE(mkdtemp(runtime.data()), nullptr);
  const std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + runtime};
  const auto tray_folders = [&] {
    std::vector<std::string> found;
    // Counts entries whose names start with zobrin-tray-, so stray files in the directory are
    // ignored.
    for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
      if (entry.path().filename().string().starts_with("zobrin-tray-")) found.push_back(entry.path());
    }
    return found;
  };

  wt::Process shell(kDesktop, {}, environment);
  ASSERT_TRUE(wt::wait_for_window(shell.pid(), "Zobrin", 30s).has_value());
  // Exactly one tray folder while the shell runs, so the empty check after Quit means it was
  // removed, not never made.
  EXPECT_EQ(tray_folders().size(), 1U);
  wt::Process quit(kDesktop, {"--menu-item=quit"}, environment);
  EXPECT_EQ(quit.wait_exit(20s), std::optional<int>(0));
  // Exit status 0, not a signal: wait_exit gives nullopt for a killed process.
  EXPECT_EQ(shell.wait_exit(20s), std::optional<int>(0)) << "the shell did not end on Quit";
  EXPECT_TRUE(tray_folders().empty());
  std::filesystem::remove_all(runtime);
}

TEST(DesktopShell, PageTalksToTheShellThroughTheBridge) {
  // The server origin chosen at run time reaches the page before its own scripts.
  wt::Process probe(kProbe, {}, {"ZOBRIN_SERVER_ORIGIN=http://192.168.1.5:3000/"});
  ASSERT_GT(probe.pid(), 0);
  std::map<std::string, json> reports;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // Stops on done, failed or the deadline; a step reported twice keeps its last value.
  while (!reports.contains("done") && !reports.contains("failed") && std::chrono::steady_clock::now() < deadline) {
    auto line = probe.read_line(1s);
    if (!line) continue;
    auto report = json::parse(*line, nullptr, false);
    if (report.is_object()) reports[report.value("step", "")] = report["value"];
  }
  // The failed step's value is printed as the failure message.
  ASSERT_FALSE(reports.contains("failed")) << reports["failed"].dump();
  ASSERT_TRUE(reports.contains("done")) << "the probe page did not finish";

  // The origin was given with a trailing slash, and the page sees it without one.
  EXPECT_EQ(reports["config"], json::parse(R"({"serverOrigin":"http://192.168.1.5:3000"})"));
  EXPECT_EQ(reports["bridge"], json::parse(R"({"beforePage":true,"label":"main","origin":"zobrin-app://localhost",
                                               "frozen":true})"));
  // Compared as dumped text rather than parsed JSON, so key order and null fields must match too;
  // ordered_json keeps the probe's key order.
  EXPECT_EQ(reports["initial"].dump(),
            R"({"ok":true,"value":{"active":false,"paused":false,"intent":null,"started_at_ms":null}})");
  EXPECT_EQ(reports["set"], json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(reports["after-set"].dump(),
            R"({"ok":true,"value":{"active":true,"paused":false,"intent":"Probe run","started_at_ms":1734000000000}})");
  EXPECT_EQ(reports["bad-args"],
            json::parse(R"({"ok":false,"error":"command set_session_state missing required key paused"})"));
  // A known command outside the window's permissions is refused by the ACL, while an unknown one
  // is answered as not found.
  EXPECT_EQ(reports["denied"], json::parse(R"({"ok":false,"error":"Command plugin:window|set_size not allowed by ACL"})"));
  EXPECT_EQ(reports["unknown"], json::parse(R"({"ok":false,"error":"Command no_such_command not found"})"));
  EXPECT_EQ(reports["quick-mode"], json::parse(R"({"ok":true,"value":"add-plate"})"));
  EXPECT_EQ(reports["external"], json::parse(R"({"ok":false,"error":"origin not allowed"})"));
  EXPECT_EQ(reports["tokens"], json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(reports["event"], json::parse(R"({"n":1})"));
  // event-to is expected as the plain number 2, not an object.
  EXPECT_EQ(reports["event-to"], 2);
  EXPECT_EQ(reports["app-version"], json::parse(R"({"ok":true,"value":"0.5.10"})"));
  EXPECT_EQ(reports["app-name"], json::parse(R"({"ok":true,"value":"Zobrin"})"));
  EXPECT_EQ(reports["inner-size"], json::parse(R"({"ok":true,"value":{"width":1280,"height":800}})"));
  EXPECT_EQ(reports["title"], json::parse(R"({"ok":true,"value":"Zobrin"})"));
  // The window shows the menu bar, read back from its widgets, and the web view fills the window below it.
  const json menu_bar = reports["menu-bar"];
  ASSERT_EQ(menu_bar["ok"], true) << menu_bar.dump();
  ASSERT_EQ(menu_bar["value"]["shown"], true) << menu_bar.dump();
  std::vector<std::string> titles;
  for (const auto& submenu : menu_bar["value"]["submenus"]) titles.push_back(submenu["title"]);
  // Titles in the order the bar shows them, so submenu indices below are 0 for Zobrin, 3 for
  // Session and 6 for Help.
  EXPECT_EQ(titles, (std::vector<std::string>{"Zobrin", "File", "Edit", "Session", "View", "Window", "Help"}));
  const auto submenu_items = [&](std::size_t index) { return menu_bar["value"]["submenus"][index]["items"]; };
  EXPECT_EQ(submenu_items(0), json::parse(R"(["About Zobrin","Check for Updates…","Hide","Hide Others","Show All","Quit"])"));
  EXPECT_EQ(submenu_items(3), json::parse(R"(["Start Session…","Stop Session…","Add to Plate…","Close Quick Panel"])"));
  EXPECT_EQ(submenu_items(6), json::parse(R"(["Zobrin Docs","Release Notes"])"));
  // Hide keeps its item but no shortcut: Ctrl+H stays the page's.
  EXPECT_EQ(reports["hide-accelerators"], json::parse(R"({"ok":true,"value":[]})"));
  const int bar_height = menu_bar["value"]["height"];
  EXPECT_GT(bar_height, 10);
  const json webview = reports["webview"];
  ASSERT_EQ(webview["size"]["ok"], true) << webview.dump();
  ASSERT_EQ(webview["position"]["ok"], true) << webview.dump();
  EXPECT_EQ(webview["position"]["value"]["x"], 0) << webview.dump();
  // The web view starts right under the menu bar and, with the check below, ends at 800, the
  // window's height: it fills the rest of the window.
  EXPECT_EQ(webview["position"]["value"]["y"], bar_height) << webview.dump();
  EXPECT_EQ(webview["size"]["value"]["width"], 1280) << webview.dump();
  EXPECT_EQ(webview["position"]["value"]["y"].get<int>() + webview["size"]["value"]["height"].get<int>(), 800)
      << webview.dump();
  ASSERT_EQ(reports["monitors"]["ok"], true) << reports["monitors"].dump();
  EXPECT_FALSE(reports["monitors"]["value"].empty());
  EXPECT_EQ(reports["about-logo"], json::parse(R"({"ok":true,"value":{"width":256,"height":256}})"));
  // Compared with a JSON string, not parsed JSON: the report's value must be this text itself.
  EXPECT_EQ(reports["iframe"], R"({"ok":false,"error":"commands are accepted from the window's top frame only"})");
  EXPECT_EQ(reports["navigation"], json::parse(R"({"origin":"zobrin-app://localhost","path":"/index.html"})"));

  // Only 10 s here, because the probe's page has already reported done.
  auto window = wt::wait_for_window(probe.pid(), "Zobrin", 10s);
  ASSERT_TRUE(window.has_value());
  EXPECT_TRUE(wt::screenshot(*window, "desktop-probe-page.png").has_value());
}

}  // namespace
