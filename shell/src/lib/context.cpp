/*
 * Builds the application context the platform starts from. make checks the asset table and fills
 * the identity and content scheme from the constants. It adds the main window and the facility
 * settings from this file's helpers, then wires the asset lookup, the optional server-origin page
 * script and the permission callbacks.
 */
#include "lib/context.h"

#include <string>

#include "desktop/tray_icon.h"
#include "lib/assets.h"
#include "lib/build_config.h"
#include "lib/permissions.h"
#include "lib/server_origin.h"

namespace zobrin::context {

platform::WindowConfig main_window() {
  platform::WindowConfig window;
  window.label = std::string(kMainWindowLabel);
  window.url = "index.html";
  window.title = std::string(kProductName);
  window.size = {1280, 800};
  window.min_size = platform::Size{960, 640};
  return window;  // everything else at its default: resizable, decorated, visible and focused
}

std::map<std::string, platform::Json> facility_settings() {
  std::map<std::string, platform::Json> settings;
  settings["deep-link"] = {{"desktop", {{"schemes", platform::Json::array({"zobrin"})}}}};
  settings["updater"] = {
      {"endpoints", platform::Json::array({std::string(build::kUpdateEndpoint)})},
      {"pubkey", std::string(build::kUpdatePubkey)},
      {"windows", {{"installMode", "passive"}}},
  };
  return settings;
}

platform::Result<platform::Context> make(const AssetTable& assets) {
  // A table with no entries or no blob is refused before any field is filled.
  if (assets.entries.empty() || assets.blob == nullptr) return platform::Error{"the asset table is empty"};
  platform::Context context;
  context.app_id = std::string(kIdentifier);
  context.product_name = std::string(kProductName);
  context.version = std::string(kVersion);
  context.development = build::kDevelopment;
  context.dev_url = std::string(kDevUrl);
  context.scheme = std::string(kContentScheme);
  context.icon_png = std::string(desktop::app_icon_png());
  context.windows = {main_window()};
  context.facility_config = facility_settings();
  // The lookup captures assets by reference, so the table must outlive the context.
  context.assets = [&assets](std::string_view path) { return assets::lookup(assets, path); };
  if (const auto& server = server_origin::configured()) context.page_scripts.push_back(server_origin::page_script(*server));
  // The origin is computed once, when the lambda is made after the fields above are set, and is
  // kept by value.
  context.policy.refuse = [origin = context.origin()](const platform::InvokeRequest& request) {
    return permissions::refuse(request, origin);
  };
  context.policy.not_found = [](std::string_view command) { return permissions::not_found_text(command); };
  return context;
}

}  // namespace zobrin::context
