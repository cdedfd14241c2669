// The real shell under a desktop session (Xvfb, a window manager, a session bus): the production binary
// and the probe, which shows a fixture page that talks to the shell through window.__ZOBRIN_SHELL__.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
namespace wt = zobrin::window_test;

constexpr const char* kDesktop = ZOBRIN_DESKTOP_BINARY;
constexpr const char* kProbe = ZOBRIN_PROBE_BINARY;

// Waits until a screenshot of the window shows more than a plain background: the page is painted.
std::optional<std::string> wait_for_page(unsigned long window, const std::string& name, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<std::string> shot;
  while (std::chrono::steady_clock::now() < deadline) {
    shot = wt::screenshot(window, name);
    if (shot && wt::colours(*shot) > 2) return shot;
    std::this_thread::sleep_for(250ms);
  }
  return std::nullopt;
}

TEST(DesktopShell, MainWindowShowsTheIndexPage) {
  wt::Process shell(kDesktop);
  ASSERT_GT(shell.pid(), 0);
  auto window = wt::wait_for_window(shell.pid(), "Zobrin", 30s);
  ASSERT_TRUE(window.has_value()) << "no visible window titled Zobrin";
  auto size = wt::geometry(*window);
  ASSERT_TRUE(size.has_value());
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
  for (int i = 0; i < 50 && !hidden; ++i) {
    std::this_thread::sleep_for(100ms);
    hidden = !wt::is_viewable(*window);
  }
  EXPECT_TRUE(hidden) << "the window is still shown after the close request";
  std::this_thread::sleep_for(1s);
  EXPECT_TRUE(shell.running()) << "the process ended after the close request";
  EXPECT_TRUE(wt::geometry(*window).has_value()) << "the window was destroyed instead of hidden";
}

TEST(DesktopShell, PageTalksToTheShellThroughTheBridge) {
  wt::Process probe(kProbe);
  ASSERT_GT(probe.pid(), 0);
  std::map<std::string, json> reports;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!reports.contains("done") && !reports.contains("failed") && std::chrono::steady_clock::now() < deadline) {
    auto line = probe.read_line(1s);
    if (!line) continue;
    auto report = json::parse(*line, nullptr, false);
    if (report.is_object()) reports[report.value("step", "")] = report["value"];
  }
  ASSERT_FALSE(reports.contains("failed")) << reports["failed"].dump();
  ASSERT_TRUE(reports.contains("done")) << "the probe page did not finish";

  EXPECT_EQ(reports["bridge"], json::parse(R"({"beforePage":true,"label":"main","origin":"zobrin-app://localhost",
                                               "frozen":true})"));
  EXPECT_EQ(reports["initial"].dump(),
            R"({"ok":true,"value":{"active":false,"paused":false,"intent":null,"started_at_ms":null}})");
  EXPECT_EQ(reports["set"], json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(reports["after-set"].dump(),
            R"({"ok":true,"value":{"active":true,"paused":false,"intent":"Probe run","started_at_ms":1734000000000}})");
  EXPECT_EQ(reports["bad-args"],
            json::parse(R"({"ok":false,"error":"command set_session_state missing required key paused"})"));
  EXPECT_EQ(reports["denied"], json::parse(R"({"ok":false,"error":"Command plugin:window|set_size not allowed by ACL"})"));
  EXPECT_EQ(reports["unknown"], json::parse(R"({"ok":false,"error":"Command no_such_command not found"})"));
  EXPECT_EQ(reports["quick-mode"], json::parse(R"({"ok":true,"value":"add-plate"})"));
  EXPECT_EQ(reports["external"], json::parse(R"({"ok":false,"error":"origin not allowed"})"));
  EXPECT_EQ(reports["tokens"], json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(reports["event"], json::parse(R"({"n":1})"));
  EXPECT_EQ(reports["event-to"], 2);
  EXPECT_EQ(reports["app-version"], json::parse(R"({"ok":true,"value":"0.5.10"})"));
  EXPECT_EQ(reports["app-name"], json::parse(R"({"ok":true,"value":"Zobrin"})"));
  EXPECT_EQ(reports["inner-size"], json::parse(R"({"ok":true,"value":{"width":1280,"height":800}})"));
  EXPECT_EQ(reports["title"], json::parse(R"({"ok":true,"value":"Zobrin"})"));
  // The web view fills the window below the menu bar.
  const json webview = reports["webview"];
  ASSERT_EQ(webview["size"]["ok"], true) << webview.dump();
  ASSERT_EQ(webview["position"]["ok"], true) << webview.dump();
  EXPECT_EQ(webview["position"]["value"]["x"], 0) << webview.dump();
  EXPECT_EQ(webview["size"]["value"]["width"], 1280) << webview.dump();
  EXPECT_EQ(webview["position"]["value"]["y"].get<int>() + webview["size"]["value"]["height"].get<int>(), 800)
      << webview.dump();
  ASSERT_EQ(reports["monitors"]["ok"], true) << reports["monitors"].dump();
  EXPECT_FALSE(reports["monitors"]["value"].empty());
  EXPECT_EQ(reports["navigation"], json::parse(R"({"origin":"zobrin-app://localhost","path":"/index.html"})"));

  auto window = wt::wait_for_window(probe.pid(), "Zobrin", 10s);
  ASSERT_TRUE(window.has_value());
  EXPECT_TRUE(wt::screenshot(*window, "desktop-probe-page.png").has_value());
}

}  // namespace
