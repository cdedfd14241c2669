/*
 * Implements the parts of the WHATWG URL parser needed to turn an absolute address into canonical
 * text. normalize_url cleans the input and reads the scheme. It cuts the fragment and then the
 * query from the end, reads the authority through parse_host, resolves the path segments and fills
 * a Url record that serialise turns back into text. The percent-encode sets and encode decide
 * which bytes each part escapes, and parse_host routes numeric hosts through the IPv4 helpers. Any
 * refused piece makes the whole result empty.
 */
#include "desktop/url_normalize.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace zobrin::desktop {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// These schemes have default ports; together with file they are the special schemes.
std::optional<int> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_special(std::string_view scheme) { return default_port(scheme).has_value() || scheme == "file"; }

// The standard's percent-encode sets, each a superset of the one before.
enum class EncodeSet { kC0Control, kFragment, kQuery, kSpecialQuery, kPath, kUserinfo };

// Bytes outside printable ASCII belong to every set, so non-ASCII UTF-8 is always escaped. '%'
// belongs to no set, so existing escapes pass through unchanged.
bool in_set(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (set) {
    case EncodeSet::kC0Control: return false;
    case EncodeSet::kFragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::kQuery: return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
    case EncodeSet::kSpecialQuery: return in_set(c, EncodeSet::kQuery) || c == '\'';
    case EncodeSet::kPath: return in_set(c, EncodeSet::kQuery) || c == '?' || c == '`' || c == '{' || c == '}';
    case EncodeSet::kUserinfo:
      return in_set(c, EncodeSet::kPath) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || c == '[' ||
             c == '\\' || c == ']' || c == '^' || c == '|';
  }
  return true;
}

// Each escaped byte becomes '%' plus two upper-case hex digits: a space in a path gives "%20", and
// the byte 0xC3 gives "%C3".
std::string encode(std::string_view text, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (in_set(c, set)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += raw;
    }
  }
  return out;
}

// Returns -1 for anything that is not a hex digit; callers test for a negative value.
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  const char l = lower(c);
  return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// Only '%' followed by two hex digits is decoded. A malformed escape such as "%4g" is copied as
// is, and parse_host then refuses it for its '%'.
std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool forbidden_host_code_point(char c) {
  // The length is given explicitly because the set begins with a NUL, which the C-string
  // constructor would take as the end of the text.
  constexpr std::string_view kForbidden{"\0\t\n\r #/:<>?@[\\]^|", 18};
  return kForbidden.find(c) != std::string_view::npos;
}

// One IPv4 part: decimal, "0x" hexadecimal or leading-zero octal.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  // An empty part is not a number, so a host such as "1..2" fails as IPv4.
  if (part.empty()) return std::nullopt;
  int radix = 10;
  // For example, "0x1F" reads as 31 and "010" as octal 8. A bare "0x" reads as 0, because no
  // digits remain.
  if (part.size() >= 2 && part[0] == '0' && lower(part[1]) == 'x') {
    radix = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : part) {
    const int digit = hex_value(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFULL) value = 0x100000000ULL;  // too large either way; keeps the number bounded
  }
  return value;
}

// Always returns at least one part: "a..b" gives "a", "", "b", and an empty text gives one empty
// part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// A host whose last label is a number is an IPv4 address (or invalid).
bool ends_in_a_number(std::string_view host) {
  // One trailing dot is ignored, so "example.1." is judged by its label "1".
  auto labels = split(host, '.');
  if (labels.back().empty()) {
    if (labels.size() == 1) return false;
    labels.pop_back();
  }
  const std::string_view last = labels.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  // Apart from all-digit labels, only a valid 0x form counts: "0x1F" does, while "0xg" leaves the
  // host a domain name.
  return ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' && lower(last[1]) == 'x';
}

std::optional<std::string> parse_ipv4(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const auto part : parts) {
    const auto number = ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  // Every part except the last must fit in one byte.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // With n parts, the last part must be below 2^(8·(5−n)): with 4 parts it must be below 256, and
  // with a single part below 2^32.
  if (numbers.back() >= (1ULL << (8 * (5 - numbers.size())))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::optional<std::string> parse_host(std::string_view input, bool special) {
  // A bracketed host needs at least one character inside, and only hex digits, ':' and '.'. It is
  // kept with its brackets and only lower-cased.
  if (input.starts_with('[')) {
    if (!input.ends_with(']') || input.size() < 3) return std::nullopt;
    const auto inside = input.substr(1, input.size() - 2);
    const bool valid = std::all_of(inside.begin(), inside.end(),
                                   [](char c) { return hex_value(c) >= 0 || c == ':' || c == '.'; });
    if (!valid) return std::nullopt;
    std::string host(input);
    std::transform(host.begin(), host.end(), host.begin(), lower);
    return host;
  }
  if (!special) {
    if (std::any_of(input.begin(), input.end(), forbidden_host_code_point)) return std::nullopt;
    // Hosts of other schemes keep their case; they are refused only for forbidden characters, and
    // controls and non-ASCII bytes are escaped.
    return encode(input, EncodeSet::kC0Control);
  }
  // Decoding comes first, so "%41" becomes "a" and an escaped forbidden character is still
  // refused.
  std::string domain = percent_decode(input);
  for (char& c : domain) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return std::nullopt;  // would need IDNA
    if (forbidden_host_code_point(c) || u < 0x20 || c == '%' || u == 0x7F) return std::nullopt;
    c = lower(c);
  }
  if (domain.empty()) return std::nullopt;
  if (ends_in_a_number(domain)) return parse_ipv4(domain);
  return domain;
}

// Escaped dots count as dots; double_dot lower-cases first, so "%2E%2e" matches as well.
bool single_dot(std::string_view segment) {
  return segment == "." || segment == "%2e" || segment == "%2E";
}
bool double_dot(std::string_view segment) {
  std::string s(segment);
  std::transform(s.begin(), s.end(), s.begin(), lower);
  return s == ".." || s == ".%2e" || s == "%2e." || s == "%2e%2e";
}

struct Url {
  std::string scheme;
  std::string username;
  std::string password;
  std::optional<std::string> host;
  std::optional<int> port;
  std::vector<std::string> path;
  std::optional<std::string> opaque_path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

// Parts are written in the standard's order: scheme, then "//" and userinfo, host and port only
// when there is a host, then path, query and fragment.
std::string serialise(const Url& url) {
  std::string out = url.scheme + ":";
  if (url.host) {
    out += "//";
    // Userinfo is written only when either part is non-empty, and the password only after a ':'.
    if (!url.username.empty() || !url.password.empty()) {
      out += url.username;
      if (!url.password.empty()) out += ":" + url.password;
      out += "@";
    }
    out += *url.host;
    if (url.port) out += ":" + std::to_string(*url.port);
  }
  if (url.opaque_path) {
    out += *url.opaque_path;
  } else {
    if (!url.host && url.path.size() > 1 && url.path.front().empty()) out += "/.";
    for (const auto& segment : url.path) out += "/" + segment;
  }
  if (url.query) out += "?" + *url.query;
  if (url.fragment) out += "#" + *url.fragment;
  return out;
}

}  // namespace

std::optional<std::string> normalize_url(std::string_view address) {
  // Trim C0 controls and spaces around the address; drop every tab and newline inside it.
  while (!address.empty() && static_cast<unsigned char>(address.front()) <= 0x20) address.remove_prefix(1);
  while (!address.empty() && static_cast<unsigned char>(address.back()) <= 0x20) address.remove_suffix(1);
  // The scheme and every later part are read from this cleaned copy.
  std::string input;
  for (const char c : address) {
    if (c != '\t' && c != '\n' && c != '\r') input += c;
  }

  Url url;
  const auto colon = input.find(':');
  // The scheme needs a leading letter and a colon that is not the first character; an address
  // without one is not absolute.
  if (colon == std::string::npos || colon == 0 || !is_alpha(input[0])) return std::nullopt;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = input[i];
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    url.scheme += lower(c);
  }
  const bool special = is_special(url.scheme);
  std::string rest = input.substr(colon + 1);
  if (special) std::replace(rest.begin(), rest.end(), '\\', '/');

  // Fragment and query come off the end first.
  if (const auto hash = rest.find('#'); hash != std::string::npos) {
    url.fragment = encode(std::string_view(rest).substr(hash + 1), EncodeSet::kFragment);
    rest.resize(hash);
  }
  if (const auto question = rest.find('?'); question != std::string::npos) {
    url.query = encode(std::string_view(rest).substr(question + 1), special ? EncodeSet::kSpecialQuery : EncodeSet::kQuery);
    rest.resize(question);
  }

  std::string_view remaining = rest;
  // Special schemes other than file always have an authority, so "http:example.com" gets the host
  // example.com; file and the other schemes need "//".
  const bool has_authority = special ? (url.scheme != "file" || remaining.starts_with("//")) : remaining.starts_with("//");
  if (has_authority) {
    if (special && url.scheme != "file") {
      while (remaining.starts_with('/')) remaining.remove_prefix(1);  // any number of slashes
    } else {
      remaining.remove_prefix(2);
    }
    // The authority ends at the first '/', and what follows is the path with its leading slash, or
    // nothing.
    const auto end = remaining.find('/');
    std::string_view authority = remaining.substr(0, end);
    remaining = end == std::string_view::npos ? std::string_view() : remaining.substr(end);
    // The last '@' separates the userinfo, so in "u@x@host" the earlier '@' stays in the username
    // as "%40". Username and password split at the first ':'.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
      const auto userinfo = authority.substr(0, at);
      const auto separator = userinfo.find(':');
      url.username = encode(userinfo.substr(0, separator), EncodeSet::kUserinfo);
      if (separator != std::string_view::npos) url.password = encode(userinfo.substr(separator + 1), EncodeSet::kUserinfo);
      authority = authority.substr(at + 1);
    }
    std::string_view host_text = authority;
    const auto port_colon = authority.rfind(':');
    // A colon counts as a port separator only when no ']' follows it, so "[::1]:8080" has port
    // 8080 while "[::1]" has none.
    if (port_colon != std::string_view::npos && authority.find(']', port_colon) == std::string_view::npos) {
      host_text = authority.substr(0, port_colon);
      const auto port_text = authority.substr(port_colon + 1);
      if (!std::all_of(port_text.begin(), port_text.end(), is_digit)) return std::nullopt;
      if (!port_text.empty()) {
        long port = 0;
        for (const char c : port_text) {
          // The bound is checked after each digit, so the value never exceeds 65535 for long;
          // "65536" is refused.
          port = port * 10 + (c - '0');
          if (port > 65535) return std::nullopt;
        }
        if (port != default_port(url.scheme)) url.port = static_cast<int>(port);
      }
    }
    // An empty host is refused for special schemes other than file, and elsewhere it must come
    // without a port or userinfo.
    if (host_text.empty()) {
      if (special && url.scheme != "file") return std::nullopt;
      if (url.port || !url.username.empty() || !url.password.empty()) return std::nullopt;
      url.host = "";
    } else {
      auto host = parse_host(host_text, special);
      if (!host) return std::nullopt;
      url.host = url.scheme == "file" && *host == "localhost" ? "" : *host;
    }
  } else if (!special && !remaining.starts_with('/')) {
    // Addresses such as "zobrin:foo" keep their path whole, with only controls and non-ASCII bytes
    // escaped.
    url.opaque_path = encode(remaining, EncodeSet::kC0Control);
    return serialise(url);
  }

  // The path, one segment at a time.
  if (remaining.starts_with('/')) remaining.remove_prefix(1);
  else if (!special && remaining.empty()) return serialise(url);
  const auto segments = split(remaining, '/');
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const bool last = i + 1 == segments.size();
    // ".." drops the previous segment; a ".." or "." in the last position adds an empty segment so
    // the trailing slash survives, so "/a/b/.." gives "/a/".
    if (double_dot(segments[i])) {
      if (!url.path.empty()) url.path.pop_back();
      if (last) url.path.emplace_back();
    } else if (single_dot(segments[i])) {
      // A "." anywhere but last is simply dropped, so "/a/./b" gives "/a/b".
      if (last) url.path.emplace_back();
    } else {
      url.path.push_back(encode(segments[i], EncodeSet::kPath));
    }
  }
  return serialise(url);
}

}  // namespace zobrin::desktop
