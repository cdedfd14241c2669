/*
 * Parses, prints and orders semantic versions. Parsing peels the text from the right: build
 * metadata after the first "+", then the pre-release part after the first "-" of what remains,
 * then exactly three dot-separated core numbers. The helpers validate each dot-separated
 * identifier. Ordering compares the core numbers, then the pre-release identifiers one by one, and
 * never looks at build metadata.
 */
#include "facilities/updater/semver.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace zobrin::facilities {
namespace {

bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// Rejects leading zeros ("01") and values too large for 64 bits, which from_chars reports as an
// error.
std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (!is_digits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Every part must be non-empty, so "1.0.0-" or "rc..1" fails; leading zeros on all-digit parts are
// refused only when `numeric_without_zeros` is set, which the pre-release part uses and the build
// part does not.
std::optional<std::vector<std::string>> split_identifiers(std::string_view text, bool numeric_without_zeros) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (!is_identifier(part)) return std::nullopt;
    if (numeric_without_zeros && is_digits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
    parts.emplace_back(part);
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

std::string join(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : ".") + part;
  return text;
}

std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_numeric = is_digits(a);
  const bool b_numeric = is_digits(b);
  if (a_numeric && b_numeric) {
    // "9" against "10": sizes 1 and 2, so 9 sorts first without converting either to a number.
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros, so longer is larger
    return a.compare(b) <=> 0;
  }
  // An all-digit identifier sorts before one containing letters or "-".
  if (a_numeric != b_numeric) return a_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::string SemVer::to_string() const {
  // The "v" that parse_semver accepts is not written back, so "v1.2.3" prints as "1.2.3".
  std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) text += "-" + join(pre_release);
  if (!build.empty()) text += "+" + join(build);
  return text;
}

std::optional<SemVer> parse_semver(std::string_view text) {
  if (!text.empty() && text.front() == 'v') text.remove_prefix(1);
  SemVer version;
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    auto build = split_identifiers(text.substr(plus + 1), false);
    if (!build) return std::nullopt;
    version.build = std::move(*build);
    text = text.substr(0, plus);
  }
  // Hyphens are legal inside identifiers, so only the first one splits: "1.0.0-rc-1" has the
  // single pre-release identifier "rc-1".
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    auto pre = split_identifiers(text.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    version.pre_release = std::move(*pre);
    text = text.substr(0, dash);
  }
  std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    const auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *fields[i] = *number;
    text = i < 2 ? text.substr(dot + 1) : std::string_view{};
  }
  return version;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); order != 0) {
    return order;
  }
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // true <=> false is greater, so 1.0.0 sorts after 1.0.0-rc; two releases with equal cores are
    // equal.
    return a.pre_release.empty() <=> b.pre_release.empty();  // a pre-release sorts before its release
  }
  const std::size_t common = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (auto order = compare_identifier(a.pre_release[i], b.pre_release[i]); order != 0) return order;
  }
  // When all shared identifiers are equal, the longer list wins, so 1.0.0-alpha < 1.0.0-alpha.1.
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace zobrin::facilities
