// The desktop integration in the real shell under a desktop session (Xvfb, a window manager, a session
// bus): keyboard shortcuts and the quick panel, and deep links handed over by a second launch.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace wt = zobrin::window_test;

constexpr const char* kDesktop = ZOBRIN_DESKTOP_BINARY;
constexpr const char* kProbe = ZOBRIN_PROBE_BINARY;
constexpr const char* kTrayHost = ZOBRIN_TRAY_HOST_BINARY;

bool key(const std::string& keys) { return wt::shell("xdotool key --clearmodifiers " + keys).has_value(); }

bool wait_viewable(unsigned long window, bool viewable, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (wt::is_viewable(window) == viewable) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST(DesktopIntegration, ShortcutsOpenAndCloseTheQuickPanel) {
  wt::Process shell(kDesktop);
  const auto main = wt::wait_for_window(shell.pid(), "Zobrin", 30s);
  ASSERT_TRUE(main.has_value());
  std::this_thread::sleep_for(2s);  // let the start-up hook install the menu bar's accelerators
  ASSERT_TRUE(wt::shell("xdotool windowactivate --sync " + std::to_string(*main)).has_value());

  ASSERT_TRUE(key("ctrl+shift+s"));
  const auto panel = wt::wait_for_window(shell.pid(), "Zobrin Quick Capture", 10s);
  ASSERT_TRUE(panel.has_value()) << "Ctrl+Shift+S did not open the quick panel";
  const auto size = wt::geometry(*panel);
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 620);
  EXPECT_EQ(size->height, 168);
  // This session runs no compositor: see-through pixels would be black, so the panel is cut to a rounded card.
  EXPECT_TRUE(wt::has_rounded_shape(*panel)) << "the quick panel is not cut to a rounded card without a compositor";
  (void)wt::screenshot(*panel, "desktop-quick-panel.png");
  std::this_thread::sleep_for(2s);  // keys reach the page's web process only once it has loaded

  ASSERT_TRUE(key("Escape"));
  EXPECT_TRUE(wait_viewable(*panel, false)) << "Escape did not hide the quick panel";

  ASSERT_TRUE(key("ctrl+shift+a"));
  EXPECT_TRUE(wait_viewable(*panel, true)) << "Ctrl+Shift+A did not show the quick panel again";
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(wt::shell("xdotool windowactivate " + std::to_string(*main)).has_value());
  EXPECT_TRUE(wait_viewable(*panel, false)) << "the quick panel stayed after another window took the focus";
  EXPECT_TRUE(shell.running());
}

TEST(DesktopIntegration, SecondLaunchHandsTheDeepLinkToTheRunningShell) {
  wt::Process probe(kProbe);
  const auto main = wt::wait_for_window(probe.pid(), "Zobrin", 30s);
  ASSERT_TRUE(main.has_value());
  // Wait until the page has run its checks (and listens for deep links).
  for (auto line = probe.read_line(30s); line; line = probe.read_line(30s)) {
    if (json::parse(*line, nullptr, false).value("step", "") == "done") break;
  }
  ASSERT_TRUE(wt::request_close(*main));
  ASSERT_TRUE(wait_viewable(*main, false));

  const auto handed = wt::shell(std::string(kProbe) + " 'zobrin://auth/callback?code=x'; echo $?");
  ASSERT_TRUE(handed.has_value());
  EXPECT_EQ(*handed, "0");
  EXPECT_TRUE(wait_viewable(*main, true)) << "the hidden main window did not come back";

  std::vector<std::string> heard;
  std::vector<std::chrono::steady_clock::time_point> heard_at;
  for (auto line = probe.read_line(10s); line && heard.size() < 2; line = probe.read_line(10s)) {
    const json report = json::parse(*line, nullptr, false);
    if (report.value("step", "") != "deep-link") continue;
    heard.push_back(report["value"].get<std::string>());
    heard_at.push_back(std::chrono::steady_clock::now());
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"zobrin://auth/callback?code=x", "zobrin://auth/callback?code=x"}));
  if (heard_at.size() == 2) {
    EXPECT_GE(heard_at[1] - heard_at[0], 1500ms) << "the repeat came too early";
  }
  (void)wt::screenshot(*main, "desktop-after-deep-link.png");
}

// A StatusNotifierWatcher on the session bus (the desktop journey's tray host), stopped at the end.
class TrayHost {
 public:
  TrayHost() {
    const auto pid = wt::shell(std::string(kTrayHost) + " serve > " + log_ + " 2>&1 & echo $!");
    if (pid) pid_ = std::stoi(*pid);
  }
  ~TrayHost() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    std::remove(log_.c_str());
  }
  // The first registered item as the host reads it, once one has registered.
  std::optional<json> item(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto line = wt::shell("grep -m1 '^registered ' " + log_ + " | cut -d' ' -f2,3");
      if (line && !line->empty()) {
        const auto shown = wt::shell(std::string(kTrayHost) + " show " + *line);
        if (shown) return json::parse(*shown, nullptr, false);
      }
      std::this_thread::sleep_for(200ms);
    }
    return std::nullopt;
  }

 private:
  std::string log_ = "/tmp/zobrin-tray-host-" + std::to_string(::getpid()) + ".log";
  int pid_ = -1;
};

TEST(DesktopIntegration, TrayFollowsTheReportedSession) {
  TrayHost host;
  wt::Process probe(kProbe);
  ASSERT_TRUE(wt::wait_for_window(probe.pid(), "Zobrin", 30s).has_value());
  // The probe page reports a running session ("Probe run") early in its checks.
  for (auto line = probe.read_line(30s); line; line = probe.read_line(30s)) {
    if (json::parse(*line, nullptr, false).value("step", "") == "after-set") break;
  }
  std::this_thread::sleep_for(500ms);
  const auto item = host.item(10s);
  ASSERT_TRUE(item.has_value() && item->is_object()) << "no tray item registered with the host";
  const json& menu = (*item)["menu"];
  ASSERT_GE(menu.size(), 8U);
  EXPECT_EQ(menu[0]["label"], "\u25B6 Probe run");
  EXPECT_EQ(menu[0]["enabled"], false);
  EXPECT_EQ(menu[1]["label"], "Stop Session\u2026");
  EXPECT_EQ(menu[2]["label"], "Change Session\u2026");
  // Started 2024-12-12: the label is whole hours and minutes, for example "17630h 05m".
  const std::string label = (*item)["label"];
  EXPECT_NE(label.find("h "), std::string::npos) << label;
  EXPECT_EQ(label.back(), 'm') << label;
  EXPECT_EQ((*item)["title"], "Probe run");
}

}  // namespace
