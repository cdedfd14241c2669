/*
 * Decides which window may call which facility command. kGrants lists each permitted command name
 * with a bitmask of the windows that may call it and the origin it admits. refuse runs on a
 * command-channel request: it compares the request's origin with the application's own and sends
 * facility commands through allows. allows maps the window label to a bit with window_of and scans
 * the table. The refusal texts are built here, so a caller only forwards whichever string refuse
 * returns. Entries are grouped by window set: kBoth first, then the main-only entries, then the
 * single quick-only entry.
 */
#include "lib/permissions.h"

#include <algorithm>
#include <array>

#include "lib/context.h"
#include "platform/app.h"

namespace zobrin::permissions {

namespace {

// Not granted to any window: every command of the opener and deep-link facilities, the process
// facility's exit, and every window, webview, menu and tray command not listed here.
constexpr std::array<Grant, 116> kGrants{
    // "main" and "quick"
    Grant{"plugin:app|bundle_type", kBoth, Origin::kLocal},
    Grant{"plugin:app|identifier", kBoth, Origin::kLocal},
    Grant{"plugin:app|name", kBoth, Origin::kLocal},
    Grant{"plugin:app|register_listener", kBoth, Origin::kLocal},
    Grant{"plugin:app|remove_listener", kBoth, Origin::kLocal},
    Grant{"plugin:app|supports_multiple_windows", kBoth, Origin::kLocal},
    Grant{"plugin:app|version", kBoth, Origin::kLocal},
    Grant{"plugin:app|shell_version", kBoth, Origin::kLocal},
    Grant{"plugin:event|emit", kBoth, Origin::kLocal},
    Grant{"plugin:event|emit_to", kBoth, Origin::kLocal},
    Grant{"plugin:event|listen", kBoth, Origin::kLocal},
    Grant{"plugin:event|unlisten", kBoth, Origin::kLocal},
    Grant{"plugin:image|from_bytes", kBoth, Origin::kLocal},
    Grant{"plugin:image|from_path", kBoth, Origin::kLocal},
    Grant{"plugin:image|new", kBoth, Origin::kLocal},
    Grant{"plugin:image|rgba", kBoth, Origin::kLocal},
    Grant{"plugin:image|size", kBoth, Origin::kLocal},
    Grant{"plugin:menu|append", kBoth, Origin::kLocal},
    Grant{"plugin:menu|create_default", kBoth, Origin::kLocal},
    Grant{"plugin:menu|get", kBoth, Origin::kLocal},
    Grant{"plugin:menu|insert", kBoth, Origin::kLocal},
    Grant{"plugin:menu|is_checked", kBoth, Origin::kLocal},
    Grant{"plugin:menu|is_enabled", kBoth, Origin::kLocal},
    Grant{"plugin:menu|items", kBoth, Origin::kLocal},
    Grant{"plugin:menu|new", kBoth, Origin::kLocal},
    Grant{"plugin:menu|popup", kBoth, Origin::kLocal},
    Grant{"plugin:menu|prepend", kBoth, Origin::kLocal},
    Grant{"plugin:menu|remove", kBoth, Origin::kLocal},
    Grant{"plugin:menu|remove_at", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_accelerator", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_as_app_menu", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_as_help_menu_for_nsapp", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_as_window_menu", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_as_windows_menu_for_nsapp", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_checked", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_enabled", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_icon", kBoth, Origin::kLocal},
    Grant{"plugin:menu|set_text", kBoth, Origin::kLocal},
    Grant{"plugin:menu|text", kBoth, Origin::kLocal},
    Grant{"plugin:path|basename", kBoth, Origin::kLocal},
    Grant{"plugin:path|dirname", kBoth, Origin::kLocal},
    Grant{"plugin:path|extname", kBoth, Origin::kLocal},
    Grant{"plugin:path|is_absolute", kBoth, Origin::kLocal},
    Grant{"plugin:path|join", kBoth, Origin::kLocal},
    Grant{"plugin:path|normalize", kBoth, Origin::kLocal},
    Grant{"plugin:path|resolve", kBoth, Origin::kLocal},
    Grant{"plugin:path|resolve_directory", kBoth, Origin::kLocal},
    Grant{"plugin:resources|close", kBoth, Origin::kLocal},
    Grant{"plugin:tray|get_by_id", kBoth, Origin::kLocal},
    Grant{"plugin:tray|new", kBoth, Origin::kLocal},
    Grant{"plugin:tray|remove_by_id", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_icon", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_icon_as_template", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_icon_with_as_template", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_menu", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_show_menu_on_left_click", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_temp_dir_path", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_title", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_tooltip", kBoth, Origin::kLocal},
    Grant{"plugin:tray|set_visible", kBoth, Origin::kLocal},
    Grant{"plugin:webview|get_all_webviews", kBoth, Origin::kLocal},
    Grant{"plugin:webview|internal_toggle_devtools", kBoth, Origin::kLocal},
    Grant{"plugin:webview|webview_position", kBoth, Origin::kLocal},
    Grant{"plugin:webview|webview_size", kBoth, Origin::kLocal},
    Grant{"plugin:window|activity_name", kBoth, Origin::kLocal},
    Grant{"plugin:window|available_monitors", kBoth, Origin::kLocal},
    Grant{"plugin:window|current_monitor", kBoth, Origin::kLocal},
    Grant{"plugin:window|cursor_position", kBoth, Origin::kLocal},
    Grant{"plugin:window|get_all_windows", kBoth, Origin::kLocal},
    Grant{"plugin:window|inner_position", kBoth, Origin::kLocal},
    Grant{"plugin:window|inner_size", kBoth, Origin::kLocal},
    Grant{"plugin:window|internal_toggle_maximize", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_always_on_top", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_closable", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_decorated", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_enabled", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_focused", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_fullscreen", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_maximizable", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_maximized", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_minimizable", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_minimized", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_resizable", kBoth, Origin::kLocal},
    Grant{"plugin:window|is_visible", kBoth, Origin::kLocal},
    Grant{"plugin:window|monitor_from_point", kBoth, Origin::kLocal},
    Grant{"plugin:window|outer_position", kBoth, Origin::kLocal},
    Grant{"plugin:window|outer_size", kBoth, Origin::kLocal},
    Grant{"plugin:window|primary_monitor", kBoth, Origin::kLocal},
    Grant{"plugin:window|scale_factor", kBoth, Origin::kLocal},
    Grant{"plugin:window|scene_identifier", kBoth, Origin::kLocal},
    Grant{"plugin:window|theme", kBoth, Origin::kLocal},
    Grant{"plugin:window|title", kBoth, Origin::kLocal},
    Grant{"plugin:notification|batch", kBoth, Origin::kLocal},
    Grant{"plugin:notification|cancel", kBoth, Origin::kLocal},
    Grant{"plugin:notification|check_permissions", kBoth, Origin::kLocal},
    Grant{"plugin:notification|create_channel", kBoth, Origin::kLocal},
    Grant{"plugin:notification|delete_channel", kBoth, Origin::kLocal},
    Grant{"plugin:notification|get_active", kBoth, Origin::kLocal},
    Grant{"plugin:notification|get_pending", kBoth, Origin::kLocal},
    Grant{"plugin:notification|is_permission_granted", kBoth, Origin::kLocal},
    Grant{"plugin:notification|list_channels", kBoth, Origin::kLocal},
    Grant{"plugin:notification|notify", kBoth, Origin::kLocal},
    Grant{"plugin:notification|permission_state", kBoth, Origin::kLocal},
    Grant{"plugin:notification|register_action_types", kBoth, Origin::kLocal},
    Grant{"plugin:notification|register_listener", kBoth, Origin::kLocal},
    Grant{"plugin:notification|remove_active", kBoth, Origin::kLocal},
    Grant{"plugin:notification|request_permission", kBoth, Origin::kLocal},
    Grant{"plugin:notification|show", kBoth, Origin::kLocal},
    Grant{"plugin:zobrin-mobile|clear_tokens", kBoth, Origin::kLocal},
    Grant{"plugin:zobrin-mobile|sync_tokens", kBoth, Origin::kLocal},
    // "main" only (the process facility's exit is granted to no window)
    Grant{"plugin:updater|check", kMain, Origin::kLocal},
    Grant{"plugin:updater|download", kMain, Origin::kLocal},
    Grant{"plugin:updater|download_and_install", kMain, Origin::kLocal},
    Grant{"plugin:updater|install", kMain, Origin::kLocal},
    Grant{"plugin:process|restart", kMain, Origin::kLocal},
    // "quick" only
    Grant{"plugin:window|set_size", kQuick, Origin::kLocal},
};


// Maps a window label to its bit by exact, case-sensitive comparison with the two labels in
// lib/context.h: "main" gives 1 and "quick" gives 2.
WindowSet window_of(std::string_view label) {
  if (label == context::kMainWindowLabel) return kMain;
  if (label == context::kQuickWindowLabel) return kQuick;
  // Any other label, including an empty one, maps to the empty set, which allows then denies
  // outright.
  return static_cast<WindowSet>(0U);
}

}  // namespace

// Exposes the same array that allows scans, as a read-only view; no copy is made.
std::span<const Grant> table() { return kGrants; }

// Grants access only when the window's bit, the local flag and an exact table entry all agree; the
// scan is linear over the table and stops at the first match.
bool allows(std::string_view command, std::string_view label, bool local) {
  const unsigned window = window_of(label);
  // Unknown windows, and pages from any origin other than the application's own, are denied before
  // the table is read, so no entry can admit them.
  if (window == 0U || !local) return false;
  return std::any_of(kGrants.begin(), kGrants.end(), [&](const Grant& grant) {
    // Command names must match byte for byte, including the facility prefix. For
    // plugin:window|set_size, whose entry has windows 2: from "quick", 2 & 2 is 2 and the call is
    // allowed; from "main", 2 & 1 is 0 and it is denied. A kBoth entry (3) admits either window.
    // The origin test holds for every entry, since kLocal is the only enumerator.
    return grant.command == command && (grant.windows & window) != 0U && grant.origin == Origin::kLocal;
  });
}

// The command name is quoted as received, so the refusal names the exact string the page sent.
std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

// Used as the context's not_found policy text, in the same shape as not_allowed_text.
std::string not_found_text(std::string_view command) { return "Command " + std::string(command) + " not found"; }

// Returns the refusal message, or nothing to let the request through; it never inspects arguments,
// only the command name, the window label and the origin.
std::optional<std::string> refuse(const platform::InvokeRequest& request, std::string_view app_origin) {
  // Origins are compared as whole strings, so a page whose origin differs from app_origin in
  // scheme, host or port counts as not local.
  const bool local = request.origin == app_origin;
  // Commands without the facility prefix are not looked up in the table: any window may send them,
  // and only the origin is checked.
  if (!request.command.starts_with(platform::kFacilityCommandPrefix)) {
    if (!local) return std::string(kOriginNotAllowed);
    return std::nullopt;
  }
  // A facility command from a non-local page or an unknown window also ends here, with the ACL
  // text rather than the origin text, because allows folds both checks into its single false.
  if (!allows(request.command, request.window_label, local)) return not_allowed_text(request.command);
  return std::nullopt;
}

}  // namespace zobrin::permissions
