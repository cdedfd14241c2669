// The shell's facilities: notification, opener, deep-link, process and updater.
// Each returns the facility to register at assembly; configuration sections come from the context.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.h"
#include "platform/result.h"

namespace zobrin::facilities {

// Notification: permission and system notifications; also replaces the pages' standard Notification
// interface so that web notifications become system notifications.
[[nodiscard]] platform::Facility notification();
// Opener: no commands of its own; shell code opens addresses through open_url().
[[nodiscard]] platform::Facility opener();
// Deep-link: the system hands zobrin addresses to the application (see desktop::register_deep_links).
[[nodiscard]] platform::Facility deep_link();
// Process: restart.
[[nodiscard]] platform::Facility process();

struct UpdaterOptions {
  std::string current_version;                 // the running application's version
  std::vector<std::string> target_keys;        // most specific first
  // The running program (links resolved); default: this process's. Updates install only when it lies in
  // the app-owned install layout (facilities/updater/install_layout.h).
  std::optional<std::filesystem::path> executable;
};
// Updater: check, download, install, download_and_install. Endpoint and public key come from its
// configuration section ("endpoints", "pubkey").
[[nodiscard]] platform::Facility updater();
[[nodiscard]] platform::Facility updater(UpdaterOptions options);

// Opens `url` with the system's default handler, detached from the shell (the opener's open).
[[nodiscard]] platform::Result<void> open_url(const platform::App& app, const std::string& url);

}  // namespace zobrin::facilities
