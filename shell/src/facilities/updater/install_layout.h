#pragma once
// The install layout that updates may change, and nothing else. Packages and tarballs install the
// program as
//
//   <root>/zobrin-install.json     the marker: {"layout": 1}, plus "pending" while a new version has
//                                  not started yet; a system package's names its manager
//                                  ("managedBy": "dpkg"), which then does the updating
//   <root>/<version>/              one folder per version: the program and its files
//   <root>/current -> <version>    a relative link to the version to start
//   <prefix>/bin/zobrin_desktop -> <root>/current/zobrin_desktop   the launcher link
//
// (for the .deb, <root> is /usr/lib/zobrin). An update unpacks the new version beside the running one
// and switches `current`; the previous version stays until the new one has started once. A program
// found anywhere else (a build folder, ~/.local/bin, /usr/bin) is not updated, and nothing is deleted.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zobrin::facilities {

inline constexpr std::string_view kInstallMarker = "zobrin-install.json";
inline constexpr std::string_view kCurrentLink = "current";

struct InstallLayout {
  std::filesystem::path root;
  std::string running_version;  // the name of the running program's version folder
};

// The layout that the program at `executable` (its real path, links resolved) belongs to, or an error
// that says why updates cannot be installed there.
[[nodiscard]] platform::Result<InstallLayout> find_install_layout(const std::filesystem::path& executable);

// Unpacks `archive` (one top-level directory: the new version's folder) as <root>/<version>, points
// `current` at it and marks it pending. On failure the installed versions and `current` are unchanged.
[[nodiscard]] platform::Result<void> install_version(const InstallLayout& layout, std::string_view archive,
                                                     const std::string& version);

// At start-up: when the running version is the pending one, it has started once, so every other
// version folder is removed and the mark cleared. Errors are ignored (the next start tries again).
void settle_after_start(const InstallLayout& layout);

}  // namespace zobrin::facilities
