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

// The window-shell layer's own version, readable by pages through the app facility.
inline constexpr std::string_view kWindowShellVersion = "1.0.0";

struct Context {
  std::string app_id;        // "com.zobrin.app"
  std::string product_name;  // "Zobrin"
  std::string version;       // the application's version, e.g. "0.5.10"
  // Development builds: windows load the web client from dev_url, whose origin then counts as the
  // application's own, and the web inspector may be opened.
  bool development = false;
  std::string dev_url;
  std::string scheme;        // custom URI scheme of the application's own content
  std::string icon_png;      // the application's icon (windows, the About panel); "" for none
  std::vector<WindowConfig> windows;          // created, in this order, when the loop is ready
  std::map<std::string, Json> facility_config;  // facility name → its configuration section
  std::function<std::optional<Asset>(std::string_view path)> assets;
  // Scripts that every page of every window runs before its own (after the bridge object exists).
  std::vector<std::string> page_scripts;
  CommandPolicy policy;

  // The origin of the application's own pages: "zobrin-app://localhost", or the development server's.
  [[nodiscard]] std::string origin() const;
  // Where a window's relative content address is resolved: the origin followed by "/".
  [[nodiscard]] std::string content_base() const;
};

}  // namespace zobrin::platform
