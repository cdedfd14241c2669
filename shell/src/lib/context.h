// Everything the shell knows before it runs, compiled in: identity, the declared windows, build
// settings, facility settings, the permission table and the asset table.
#pragma once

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

// Window labels: the main window, declared here, and the quick-capture panel, created at run time.
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kQuickWindowLabel = "quick";

// The custom URI scheme that serves the application's own content; pages have the origin
// "zobrin-app://localhost". (Not "zobrin": that scheme names deep links handed to the system.)
inline constexpr std::string_view kContentScheme = "zobrin-app";

// Only development builds (CMake option ZOBRIN_DEVELOPMENT) load the web client from the development
// server; release builds use the asset table compiled from the web client's build (ZOBRIN_WEB_DIST).
inline constexpr std::string_view kDevUrl = "http://localhost:3000/";

// The main window: the only window created at start-up.
[[nodiscard]] platform::WindowConfig main_window();

// Facility configuration sections by facility name ("deep-link", "updater").
[[nodiscard]] std::map<std::string, platform::Json> facility_settings();

// The application context with `assets` as its content.
[[nodiscard]] platform::Result<platform::Context> make(const AssetTable& assets);

}  // namespace zobrin::context
