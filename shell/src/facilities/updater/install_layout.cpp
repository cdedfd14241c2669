/*
 * Manages the versioned install directory. find_install_layout recognises it from the running
 * executable's path and its marker file. install_version stages an archive in a hidden folder,
 * moves its single top-level directory into place and swaps `current` by renaming a fresh link
 * over it. It then records the new version as pending in the marker. settle_after_start, called
 * once the pending version is running, deletes the other version folders and clears the mark.
 */
#include "facilities/updater/install_layout.h"

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "facilities/updater/archive_install.h"
#include "facilities/updater/semver.h"
#include "platform/types.h"

namespace zobrin::facilities {
namespace fs = std::filesystem;
using platform::Error;
using platform::Json;

namespace {

// Gives a dot-prefixed random name such as ".staging-<number>" inside the root. Temporaries
// therefore sit in the same directory as their targets, and rename can replace them in one step.
std::string hidden_name(std::string_view purpose) {
  std::random_device random;
  return "." + std::string(purpose) + "-" + std::to_string(random());
}

// symlink_status keeps a linked marker from counting. A missing or unparsable file, or one whose
// "layout" is not 1, means no marker.
std::optional<Json> read_marker(const fs::path& root) {
  std::error_code error;
  const fs::path marker = root / kInstallMarker;
  if (!fs::is_regular_file(fs::symlink_status(marker, error))) return std::nullopt;
  std::stringstream text;
  text << std::ifstream(marker).rdbuf();
  auto json = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || json.value("layout", 0) != 1) return std::nullopt;
  return json;
}

// Writes to a temporary file and renames it over the marker, so readers see either the old marker
// or the whole new one.
platform::Result<void> write_marker(const fs::path& root, const Json& marker) {
  const fs::path temporary = root / hidden_name("marker");
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << marker.dump(2) << '\n';
    if (!out) return Error{"cannot write " + temporary.string()};
  }
  std::error_code error;
  fs::rename(temporary, root / kInstallMarker, error);
  if (error) {
    fs::remove(temporary, error);
    return Error{"cannot write the install marker: " + error.message()};
  }
  return platform::success();
}

// Only real directories, not links, whose name parses as a semantic version count as version
// folders.
bool is_version_folder(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_directory(error) && !entry.is_symlink(error) && parse_semver(entry.path().filename().string()).has_value();
}

}  // namespace

// Expects <root>/<version>/<program>. For /usr/lib/zobrin/1.2.0/zobrin_desktop, the root is
// /usr/lib/zobrin and the version is "1.2.0".
platform::Result<InstallLayout> find_install_layout(const fs::path& executable) {
  const fs::path version_dir = executable.parent_path();
  const fs::path root = version_dir.parent_path();
  const std::string version = version_dir.filename().string();
  // The marker is read only when the parent folder's name is a version, so a build folder never
  // matches.
  const auto marker = parse_semver(version) ? read_marker(root) : std::nullopt;
  if (!marker) {
    return Error{"this copy of Zobrin (" + executable.string() +
                 ") was not installed by its package or tarball, so it cannot update itself; "
                 "update it the way it was installed. Nothing was changed."};
  }
  // A string "managedBy" hands updating to that package manager, even though the layout itself is
  // valid.
  if (const auto manager = marker->find("managedBy"); manager != marker->end() && manager->is_string()) {
    return Error{"this copy of Zobrin is managed by " + manager->get<std::string>() +
                 ", so it cannot update itself; update it with the system's package manager. Nothing was changed."};
  }
  return InstallLayout{root, version};
}

platform::Result<void> install_version(const InstallLayout& layout, std::string_view archive, const std::string& version) {
  if (!parse_semver(version)) return Error{"the update's version " + version + " cannot name a folder"};
  // Refusing the running version keeps its folder from being removed and replaced underneath the
  // running program.
  if (version == layout.running_version) return Error{"version " + version + " is the running one"};
  auto marker = read_marker(layout.root);
  if (!marker) return Error{"the install marker is gone from " + layout.root.string()};

  std::error_code error;
  const fs::path staging = layout.root / hidden_name("staging");
  if (!fs::create_directory(staging, error)) return Error{"cannot prepare the update: " + error.message()};
  // The destructor removes staging on every return, success included. After the rename, only an
  // empty folder is left to remove.
  struct RemoveStaging {
    fs::path path;
    ~RemoveStaging() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } remove_staging{staging};

  if (auto unpacked = unpack_tar_gz(archive, staging); !unpacked) return unpacked;
  std::vector<fs::path> top_level;
  for (const auto& item : fs::directory_iterator(staging, error)) top_level.push_back(item.path());
  // Exactly one entry must be at the top, and it must be a real directory, not a link or a file.
  if (error || top_level.size() != 1 || !fs::is_directory(fs::symlink_status(top_level[0]))) {
    return Error{"the update archive must hold exactly one top-level directory"};
  }

  // A folder of this version left by an earlier, unfinished update is ours to replace.
  const fs::path target = layout.root / version;
  // The removal's error is not checked. A leftover that cannot be removed makes the rename fail
  // instead.
  fs::remove_all(target, error);
  fs::rename(top_level[0], target, error);
  if (error) return Error{"cannot put the update in place: " + error.message()};

  // `current` switches in one step: a new link renamed over the old one.
  const fs::path link = layout.root / hidden_name("current");
  // The link target is the bare version name, so `current` stays relative and keeps working if the
  // root is moved.
  fs::create_directory_symlink(version, link, error);
  if (!error) fs::rename(link, layout.root / kCurrentLink, error);
  if (error) {
    std::error_code ignored;
    fs::remove(link, ignored);
    // On failure the new version folder is deleted, and the old `current` link was never touched.
    fs::remove_all(target, ignored);
    return Error{"cannot switch to the update: " + error.message()};
  }
  (*marker)["pending"] = version;
  return write_marker(layout.root, *marker);
}

void settle_after_start(const InstallLayout& layout) {
  auto marker = read_marker(layout.root);
  // This only acts when the running version is the one marked pending. Otherwise every start
  // leaves the folders alone.
  if (!marker || marker->value("pending", "") != layout.running_version) return;
  std::error_code error;
  const fs::path current = fs::read_symlink(layout.root / kCurrentLink, error);
  // The link is compared as the bare version name, matching how install_version writes it.
  if (error || current != fs::path(layout.running_version)) return;  // `current` moved on meanwhile
  // Removes every other version folder, including the previous one kept for rollback until now.
  for (const auto& entry : fs::directory_iterator(layout.root, error)) {
    if (is_version_folder(entry) && entry.path().filename() != layout.running_version) {
      std::error_code ignored;
      fs::remove_all(entry.path(), ignored);
    }
  }
  // Clearing the mark is best effort. If the write fails, the next start repeats this work.
  marker->erase("pending");
  (void)write_marker(layout.root, *marker);
}

}  // namespace zobrin::facilities
