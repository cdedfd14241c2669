/*
 * Unpacks a gzip-compressed tar held in memory in two passes. check_entries first reads every
 * header and refuses unsafe names, links and entry types. Only when all entries pass does
 * unpack_tar_gz read the bytes again and write each entry below the resolved destination.
 * libarchive's own secure-extraction flags apply as a second guard.
 */
#include "facilities/updater/archive_install.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace zobrin::facilities {
namespace fs = std::filesystem;
using platform::Error;

namespace {

// These deleters let unique_ptr free libarchive handles on every return path, including early
// error returns.
struct ReaderDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;
using Writer = std::unique_ptr<archive, WriterDeleter>;

// Accepts only gzip-filtered tar. Returns null when the memory cannot be opened as such, and
// callers treat that null as "not a tar.gz".
Reader open_reader(std::string_view bytes) {
  Reader reader(archive_read_new());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) return nullptr;
  return reader;
}

// Appends libarchive's detail text after a colon when it has one, for example "the update archive
// cannot be read: truncated gzip input".
Error archive_error(archive* a, std::string_view what) {
  const char* detail = archive_error_string(a);
  return Error{std::string(what) + (detail ? std::string(": ") + detail : std::string())};
}

// A relative name that stays below its root: no absolute path, no ".." component.
bool stays_inside(const fs::path& name) {
  // "a/b" passes. "/a", "a/../b" and an empty name fail.
  if (name.empty() || name.has_root_path()) return false;
  for (const auto& part : name) {
    if (part == "..") return false;
  }
  return true;
}

// A symbolic link at `entry` pointing to `target` stays inside when the lexical result does.
bool link_stays_inside(const fs::path& entry, const fs::path& target) {
  if (target.empty() || target.has_root_path()) return false;
  // Counts depth below the root along the link's lexical path. For entry "app/bin/tool" and target
  // "../lib/x", the path app/bin/../lib/x goes 1,2,1,2,3 and passes. For target "../../../etc" it
  // goes 1,2,1,0,-1 and fails.
  int depth = 0;
  for (const auto& part : entry.parent_path() / target) {
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (part != "." && !part.empty()) {
      ++depth;
    }
  }
  return true;
}

// This read-only pass writes nothing, so a refused archive leaves the disk untouched.
platform::Result<void> check_entries(std::string_view bytes) {
  Reader reader = open_reader(bytes);
  if (!reader) return Error{"the update archive is not a gzip-compressed tar archive"};
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) return platform::success();
    if (status != ARCHIVE_OK) return archive_error(reader.get(), "the update archive cannot be read");
    const char* name = archive_entry_pathname(entry);
    if (name == nullptr || !stays_inside(name)) {
      return Error{"the update archive has an entry outside its directory: " + std::string(name ? name : "")};
    }
    if (const char* hardlink = archive_entry_hardlink(entry)) {
      if (!stays_inside(hardlink)) {
        return Error{"the update archive has a link outside its directory: " + std::string(name)};
      }
      // Hard links skip the file-type check below. Their target name was checked instead.
      continue;
    }
    const mode_t type = archive_entry_filetype(entry);
    if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (target == nullptr || !link_stays_inside(name, target)) {
        return Error{"the update archive has a link outside its directory: " + std::string(name)};
      }
    } else if (type != AE_IFREG && type != AE_IFDIR) {
      return Error{"the update archive has an entry that is not a file, directory or link: " + std::string(name)};
    }
  }
}

}  // namespace

platform::Result<void> unpack_tar_gz(std::string_view archive_bytes, const fs::path& destination) {
  // The archive is read a second time below, because the validating pass consumed its own reader.
  if (auto checked = check_entries(archive_bytes); !checked) return checked;

  // Names were checked above and are joined to the destination here, so they are absolute on disk; the
  // destination is resolved first so that refusing to write through symbolic links concerns only
  // what the archive itself creates.
  std::error_code error;
  // canonical fails when the destination does not exist, and that ends the unpack before anything
  // is written.
  const fs::path root = fs::canonical(destination, error);
  if (error) return Error{"cannot unpack the update: " + error.message()};
  Reader reader = open_reader(archive_bytes);
  Writer writer(archive_write_disk_new());
  // Secure-symlink checking refuses writing through links inside the target. Resolving the root
  // first keeps links in the destination's own path from tripping it.
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                   ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) return archive_error(reader.get(), "the update archive cannot be read");
    // The checked relative name is made absolute under the root, so extraction does not depend on
    // the working directory.
    archive_entry_set_pathname(entry, (root / archive_entry_pathname(entry)).c_str());
    if (const char* hardlink = archive_entry_hardlink(entry)) {
      // Hard-link targets are rebased the same way. Otherwise they would resolve against the
      // working directory.
      archive_entry_set_hardlink(entry, (root / hardlink).c_str());
    }
    if (archive_read_extract2(reader.get(), entry, writer.get()) != ARCHIVE_OK) {
      return archive_error(writer.get(), "the update archive could not be unpacked");
    }
  }
  // Closing flushes deferred work such as directory times and permissions, and that can fail too.
  if (archive_write_close(writer.get()) != ARCHIVE_OK) {
    return archive_error(writer.get(), "the update archive could not be unpacked");
  }
  return platform::success();
}

}  // namespace zobrin::facilities
