/*
 * Derives a page origin from a URL by slicing text: a leading blob: is dropped, the scheme is
 * checked, the authority is cut at the first '/', '?' or '#', any user info is removed, and scheme
 * and authority are lower-cased.
 */
#include "platform/origin.h"

#include <algorithm>
#include <cctype>

namespace zobrin::platform {

namespace {
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}
}  // namespace

std::string origin_of(std::string_view url) {
  // A blob: address carries the origin of the page that made it.
  if (url.starts_with("blob:")) url.remove_prefix(5);
  const auto scheme_end = url.find("://");
  // A position of zero means "://" opens the text, so there is no scheme at all.
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  const auto scheme = url.substr(0, scheme_end);
  const bool scheme_ok = std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
  if (!scheme_ok || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return {};
  auto authority = url.substr(scheme_end + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  if (authority.empty()) return {};
  return lower(scheme) + "://" + lower(authority);
}

}  // namespace zobrin::platform
