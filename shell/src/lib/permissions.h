// Which window may call which facility command, and the texts of refusals.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace zobrin::permissions {

enum class Origin { kLocal };  // every grant admits only the application's own content

// Windows by exact label.
enum WindowSet : unsigned { kMain = 1U, kQuick = 2U, kBoth = kMain | kQuick };

struct Grant {
  std::string_view command;  // full name: "plugin:" + facility + "|" + command
  WindowSet windows;
  Origin origin;
};

// The whole table. A facility command with no entry is denied to every window.
[[nodiscard]] std::span<const Grant> table();

// Whether window `label`, showing a page of the application's own content (`local`) or not, may call
// the facility command `command`.
[[nodiscard]] bool allows(std::string_view command, std::string_view label, bool local);

[[nodiscard]] std::string not_allowed_text(std::string_view command);  // "Command X not allowed by ACL"
[[nodiscard]] std::string not_found_text(std::string_view command);    // "Command X not found"
inline constexpr std::string_view kOriginNotAllowed = "origin not allowed";

// The check every command-channel message passes before a handler sees it:
// - the shell's own commands (no "plugin:" prefix): any window, but only the application's own content
//   ("origin not allowed" otherwise);
// - facility commands: the table above ("Command X not allowed by ACL" otherwise).
[[nodiscard]] std::optional<std::string> refuse(const platform::InvokeRequest& request, std::string_view app_origin);

}  // namespace zobrin::permissions
