// The permission table and the check every command-channel message passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "fixture.h"
#include "lib/permissions.h"

namespace {

namespace permissions = zobrin::permissions;

// The application's own origin, handed to refuse as the one that the shell's own commands need.
constexpr std::string_view kOwn = "zobrin-app://localhost";

// What allows should answer for one command when it comes from the main window and from the quick
// window.
struct AclCase {
  std::string_view command;
  bool main;
  bool quick;
};

// The unknown facility and the upper-case CHECK show that matching is exact: neither is granted to
// any window.
constexpr AclCase kCases[] = {
    {"plugin:updater|check", true, false},
    {"plugin:updater|download_and_install", true, false},
    {"plugin:process|restart", true, false},
    {"plugin:process|exit", false, false},
    {"plugin:window|set_size", false, true},
    {"plugin:window|title", true, true},
    {"plugin:window|is_visible", true, true},
    {"plugin:window|close", false, false},
    {"plugin:window|set_title", false, false},
    {"plugin:webview|webview_size", true, true},
    {"plugin:webview|create_webview", false, false},
    {"plugin:opener|open_url", false, false},
    {"plugin:opener|open_path", false, false},
    {"plugin:deep-link|get_current", false, false},
    {"plugin:zobrin-mobile|sync_tokens", true, true},
    {"plugin:zobrin-mobile|clear_tokens", true, true},
    {"plugin:notification|notify", true, true},
    {"plugin:notification|request_permission", true, true},
    {"plugin:app|version", true, true},
    {"plugin:app|shell_version", true, true},
    {"plugin:app|set_app_theme", false, false},
    {"plugin:event|emit_to", true, true},
    {"plugin:menu|set_as_app_menu", true, true},
    {"plugin:tray|set_title", true, true},
    {"plugin:tray|set_icon_as_template", true, true},
    {"plugin:path|resolve_directory", true, true},
    {"plugin:resources|close", true, true},
    {"plugin:image|rgba", true, true},
    {"plugin:unknown|anything", false, false},
    {"plugin:updater|CHECK", false, false},
};

// Each command must get its expected answer for main and quick. It must be refused for any other
// label, and whenever the third argument is false, even where that window is otherwise granted.
TEST(Permissions, GrantsAndDenialsPerWindow) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(permissions::allows(c.command, "main", true), c.main);
    EXPECT_EQ(permissions::allows(c.command, "quick", true), c.quick);
    EXPECT_FALSE(permissions::allows(c.command, "other", true));
    EXPECT_FALSE(permissions::allows(c.command, "main", false));
    EXPECT_FALSE(permissions::allows(c.command, "quick", false));
  }
}

// The fourteen counts below add up to 116 (8+4+5+22+8+1+12+4+28+16+2+4+1+1), the table's size, and
// no grant can fall in two of them. So every grant lies in one of these prefix and window-set
// buckets.
TEST(Permissions, TableHasExactlyItsGrants) {
  const auto table = permissions::table();
  EXPECT_EQ(table.size(), 116U);
  auto count = [&](std::string_view prefix, permissions::WindowSet windows) {
    return std::count_if(table.begin(), table.end(), [&](const permissions::Grant& grant) {
      return grant.command.starts_with(prefix) && grant.windows == windows;
    });
  };
  EXPECT_EQ(count("plugin:app|", permissions::kBoth), 8);
  EXPECT_EQ(count("plugin:event|", permissions::kBoth), 4);
  EXPECT_EQ(count("plugin:image|", permissions::kBoth), 5);
  EXPECT_EQ(count("plugin:menu|", permissions::kBoth), 22);
  EXPECT_EQ(count("plugin:path|", permissions::kBoth), 8);
  EXPECT_EQ(count("plugin:resources|", permissions::kBoth), 1);
  EXPECT_EQ(count("plugin:tray|", permissions::kBoth), 12);
  EXPECT_EQ(count("plugin:webview|", permissions::kBoth), 4);
  EXPECT_EQ(count("plugin:window|", permissions::kBoth), 28);
  EXPECT_EQ(count("plugin:notification|", permissions::kBoth), 16);
  EXPECT_EQ(count("plugin:zobrin-mobile|", permissions::kBoth), 2);
  EXPECT_EQ(count("plugin:updater|", permissions::kMain), 4);
  EXPECT_EQ(count("plugin:process|", permissions::kMain), 1);
  EXPECT_EQ(count("plugin:window|", permissions::kQuick), 1);
  // Every grant must be for the local origin, none may belong to the opener or deep-link
  // facilities, and each command string may appear only once in the table.
  for (const auto& grant : table) {
    SCOPED_TRACE(grant.command);
    EXPECT_EQ(grant.origin, permissions::Origin::kLocal);
    EXPECT_FALSE(grant.command.starts_with("plugin:opener|"));
    EXPECT_FALSE(grant.command.starts_with("plugin:deep-link|"));
    EXPECT_EQ(std::count_if(table.begin(), table.end(),
                            [&](const permissions::Grant& other) { return other.command == grant.command; }),
              1);
  }
}

TEST(Permissions, Texts) {
  // Both refusal texts embed the command verbatim.
  EXPECT_EQ(permissions::not_allowed_text("plugin:updater|check"), "Command plugin:updater|check not allowed by ACL");
  EXPECT_EQ(permissions::not_found_text("launch"), "Command launch not found");
}

// get_session_state, one of the shell's own commands, passes for any label when the origin is kOwn
// and gets "origin not allowed" otherwise. A plugin command from a foreign origin gets the ACL
// text instead.
TEST(Permissions, OwnCommandsNeedOnlyTheApplicationsOrigin) {
  using zobrin::platform::InvokeRequest;
  EXPECT_EQ(permissions::refuse(InvokeRequest{"get_session_state", "{}", "main", std::string(kOwn)}, kOwn),
            std::nullopt);
  EXPECT_EQ(permissions::refuse(InvokeRequest{"get_session_state", "{}", "quick", std::string(kOwn)}, kOwn),
            std::nullopt);
  EXPECT_EQ(permissions::refuse(InvokeRequest{"get_session_state", "{}", "anything", std::string(kOwn)}, kOwn),
            std::nullopt);
  EXPECT_EQ(permissions::refuse(InvokeRequest{"get_session_state", "{}", "main", "https://app.zobrin.com"}, kOwn),
            "origin not allowed");
  EXPECT_EQ(permissions::refuse(InvokeRequest{"plugin:zobrin-mobile|sync_tokens", "{}", "main", "http://localhost:3000"},
                                kOwn),
            "Command plugin:zobrin-mobile|sync_tokens not allowed by ACL");
}

// Repeats the checks through the assembled shell, with quick opened first so that its label
// exists.
TEST(Permissions, ThroughTheChannel) {
  zobrin::testing::Shell shell;
  shell.open_quick();
  // Each refusal matches a false in kCases for that window: updater is main-only, set_size is
  // quick-only, and opener and process exit are granted to neither window.
  EXPECT_EQ(shell.invoke("quick", "plugin:updater|check").error, "Command plugin:updater|check not allowed by ACL");
  EXPECT_EQ(shell.invoke("main", "plugin:window|set_size").error, "Command plugin:window|set_size not allowed by ACL");
  EXPECT_EQ(shell.invoke("main", "plugin:opener|open_url", {{"url", "https://zobrin.com/"}}).error,
            "Command plugin:opener|open_url not allowed by ACL");
  EXPECT_EQ(shell.invoke("main", "plugin:process|exit", {{"code", 0}}).error,
            "Command plugin:process|exit not allowed by ACL");
  EXPECT_EQ(shell.invoke("quick", "plugin:process|restart").error, "Command plugin:process|restart not allowed by ACL");
  // Granted, then handed to the facility: the token plugin answers from both windows.
  EXPECT_TRUE(shell.invoke("main", "plugin:zobrin-mobile|clear_tokens").ok);
  EXPECT_TRUE(shell.invoke("quick", "plugin:zobrin-mobile|clear_tokens").ok);
  // The shell's own commands work from both windows, whatever the table says.
  EXPECT_TRUE(shell.invoke("main", "get_quick_mode").ok);
  EXPECT_TRUE(shell.invoke("quick", "get_quick_mode").ok);
  // A page from any other origin is refused.
  auto reply = shell.backend->invoke("main", "get_session_state", zobrin::platform::Json::object(),
                                     "https://evil.example");
  // With a foreign origin, the shell's own command gets the origin refusal, while the plugin
  // command below gets the ACL text, as refuse decides.
  EXPECT_EQ(reply.error, "origin not allowed");
  reply = shell.backend->invoke("main", "plugin:zobrin-mobile|clear_tokens", zobrin::platform::Json::object(),
                                "https://evil.example");
  EXPECT_EQ(reply.error, "Command plugin:zobrin-mobile|clear_tokens not allowed by ACL");
}

}  // namespace
