#pragma once
// Unpacking a gzip-compressed tar update archive, refusing entries that would land outside its folder.
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace zobrin::facilities {

// Unpacks `archive` below the existing directory `destination`. The archive is read completely and
// refused before anything is written if an entry would land outside `destination` (absolute names,
// ".." components, links pointing outside) or is not a file, directory or link.
[[nodiscard]] platform::Result<void> unpack_tar_gz(std::string_view archive, const std::filesystem::path& destination);

}  // namespace zobrin::facilities
