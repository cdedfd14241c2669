#pragma once
// Unpacking a gzip-compressed tar update archive and putting its top-level directory in place of the
// application directory.
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace zobrin::facilities {

// Unpacks `archive` below the existing directory `destination`. The archive is read completely and
// refused before anything is written if an entry would land outside `destination` (absolute names,
// ".." components, links pointing outside) or is not a file, directory or link.
[[nodiscard]] platform::Result<void> unpack_tar_gz(std::string_view archive, const std::filesystem::path& destination);

// Unpacks `archive`, whose single top-level directory is the new application directory, next to
// `app_dir` and swaps it into place. On any failure `app_dir` is left as it was.
[[nodiscard]] platform::Result<void> install_app_archive(std::string_view archive, const std::filesystem::path& app_dir);

}  // namespace zobrin::facilities
