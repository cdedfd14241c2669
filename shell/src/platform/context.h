// What the shell hands the window-shell layer at start-up: its compiled-in windows, content, settings and
// command policy. Immutable once built.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace zobrin::platform {

struct CommandPolicy {
  // The refusal text for a request, or nullopt when the calling window and origin may run it.
  // Asked for every message before any handler sees it.
  std::function<std::optional<std::string>(const InvokeRequest&)> refuse;
  // The text for a command that no handler knows.
  std::function<std::string(std::string_view command)> not_found;
};

struct Context {
  std::string app_id;        // "com.zobrin.app"
  std::string product_name;  // "Zobrin"
  std::string scheme;        // custom URI scheme of the application's own content
  std::vector<WindowConfig> windows;          // created, in this order, when the loop is ready
  std::map<std::string, Json> facility_config;  // facility name → its configuration section
  std::function<std::optional<Asset>(std::string_view path)> assets;
  CommandPolicy policy;

  // The origin of the application's own pages, e.g. "zobrin-app://localhost".
  [[nodiscard]] std::string origin() const { return scheme + "://localhost"; }
};

}  // namespace zobrin::platform
