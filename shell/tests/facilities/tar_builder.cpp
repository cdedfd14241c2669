/*
 * Writes a gzip-compressed pax tar archive into memory with libarchive, one header per TarEntry in
 * the given order. Only regular files carry data; symlinks and hardlinks take their target from
 * content, and directories and FIFOs carry only a header. This makes it possible to build links
 * and special files for tests that feed archives to an installer.
 */
#include "tar_builder.h"

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

namespace zobrin::facilities::testing {

std::string make_tar_gz(const std::vector<TarEntry>& entries) {
  // archive_write_open_memory writes into this fixed 1 MiB buffer and stores the byte count in
  // used.
  std::string out(1 << 20, '\0');
  std::size_t used = 0;
  archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  archive_write_add_filter_gzip(writer);
  if (archive_write_open_memory(writer, out.data(), out.size(), &used) != ARCHIVE_OK) {
    throw std::runtime_error("cannot open archive writer");
  }
  for (const auto& item : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    switch (item.type) {
      case TarEntry::Type::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(item.content.size()));
        break;
      case TarEntry::Type::Directory:
        archive_entry_set_filetype(entry, AE_IFDIR);
        archive_entry_set_perm(entry, 0755);
        break;
      case TarEntry::Type::Symlink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, item.content.c_str());
        break;
      // A hardlink is written as a regular-file header that names its target, with no size or data
      // of its own.
      case TarEntry::Type::Hardlink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink(entry, item.content.c_str());
        break;
      case TarEntry::Type::Fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
    }
    archive_write_header(writer, entry);
    // Only files are given their bytes, matching the size set in their header.
    if (item.type == TarEntry::Type::File) archive_write_data(writer, item.content.data(), item.content.size());
    archive_entry_free(entry);
  }
  // Closing flushes the gzip stream, so used is final only after this call, and only then is the
  // result trimmed.
  archive_write_close(writer);
  archive_write_free(writer);
  out.resize(used);
  return out;
}

}  // namespace zobrin::facilities::testing
