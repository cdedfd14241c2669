#pragma once
// Semantic versions (major.minor.patch[-pre-release][+build]) with their precedence order.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zobrin::facilities {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers after "-"
  std::vector<std::string> build;        // dot-separated identifiers after "+", ignored by the order

  // "1.2.3", then "-" and the pre-release part if any, then "+" and the build part if any.
  [[nodiscard]] std::string to_string() const;
};

// Parses a semantic version; one leading "v" is accepted and ignored. Empty when the text is not one.
[[nodiscard]] std::optional<SemVer> parse_semver(std::string_view text);

// Precedence order: build metadata is ignored; a pre-release sorts before its release.
[[nodiscard]] std::strong_ordering compare(const SemVer& a, const SemVer& b);

}  // namespace zobrin::facilities
