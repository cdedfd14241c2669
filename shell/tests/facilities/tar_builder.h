#pragma once
// Builds gzip-compressed tar archives in memory for tests, including entries no real tool would write.
#include <string>
#include <vector>

namespace zobrin::facilities::testing {

struct TarEntry {
  enum class Type { File, Directory, Symlink, Hardlink, Fifo };
  Type type = Type::File;
  std::string name;
  std::string content;  // File: the bytes; Symlink, Hardlink: the target
};

[[nodiscard]] std::string make_tar_gz(const std::vector<TarEntry>& entries);

}  // namespace zobrin::facilities::testing
