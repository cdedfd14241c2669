// Everything the shell knows before it runs, compiled in: identity, the declared windows, build and
// security settings, bundle icons, facility settings, the permission table and the asset table.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "lib/asset_table.h"
#include "platform/context.h"
#include "platform/result.h"
#include "platform/types.h"

namespace zobrin::context {

// Identity.
inline constexpr std::string_view kProductName = "Zobrin";
inline constexpr std::string_view kVersion = "0.5.10";
inline constexpr std::string_view kIdentifier = "com.zobrin.app";
inline constexpr std::string_view kPackageName = "zobrin-desktop";
inline constexpr std::string_view kPackageDescription = "Zobrin desktop app — native shell around the Zobrin web UI";

// The custom URI scheme that serves the application's own content; pages have the origin
// "zobrin-app://localhost". (Not "zobrin": that scheme names deep links handed to the system.)
inline constexpr std::string_view kContentScheme = "zobrin-app";

// Build settings: the web client comes from its distribution directory, compiled into the asset table;
// only development builds (CMake option ZOBRIN_DEVELOPMENT) load it from the development server.
inline constexpr std::string_view kFrontendDist = "../dist";
inline constexpr std::string_view kDevUrl = "http://localhost:3000/";

// Security settings: all at the safe defaults.
struct Security {
  bool content_security_policy = false;  // none applied to the windows' content
  bool freeze_prototype = false;
  bool asset_protocol = false;           // the file-serving asset protocol is off
  bool isolation = false;                // no isolation layer between content and command channel
  bool dangerous_settings = false;       // nothing that weakens the defaults
};
inline constexpr Security kSecurity{};

inline constexpr std::array<std::string_view, 5> kBundleIcons{
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};

// The main window: the only window created at start-up.
[[nodiscard]] platform::WindowConfig main_window();

// Facility configuration sections by facility name ("deep-link", "updater").
[[nodiscard]] std::map<std::string, platform::Json> facility_settings();

// The application context with `assets` as its content.
[[nodiscard]] platform::Result<platform::Context> make(const AssetTable& assets);

}  // namespace zobrin::context
