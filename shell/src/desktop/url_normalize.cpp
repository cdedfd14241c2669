#include "desktop/url_normalize.h"

#include <glib.h>

#include <array>
#include <memory>

namespace zobrin::desktop {
namespace {

struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
struct GFree {
  void operator()(char* text) const { g_free(text); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;
using Text = std::unique_ptr<char, GFree>;

bool is_special_scheme(std::string_view scheme) {
  constexpr std::array<std::string_view, 6> kSpecial{"http", "https", "ws", "wss", "ftp", "file"};
  for (auto special : kSpecial) {
    if (scheme == special) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> normalize_url(std::string_view address) {
  // GUri parses RFC 3986 references; with these flags it lower-cases the scheme, drops default ports,
  // removes dot segments and percent-encodes what may not appear raw, close to WHATWG serialisation.
  const std::string text(address);
  const auto flags = static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE | G_URI_FLAGS_PARSE_RELAXED);
  UriPtr uri(g_uri_parse(text.c_str(), flags, nullptr));
  if (!uri) return std::nullopt;

  const char* scheme = g_uri_get_scheme(uri.get());
  const char* host = g_uri_get_host(uri.get());
  if (host != nullptr && is_special_scheme(scheme)) {
    // Special schemes have domain hosts, which WHATWG lower-cases; other schemes keep opaque hosts as given.
    Text lower_host(g_ascii_strdown(host, -1));
    uri.reset(g_uri_build_with_user(g_uri_get_flags(uri.get()), scheme, g_uri_get_user(uri.get()),
                                    g_uri_get_password(uri.get()), g_uri_get_auth_params(uri.get()), lower_host.get(),
                                    g_uri_get_port(uri.get()), g_uri_get_path(uri.get()), g_uri_get_query(uri.get()),
                                    g_uri_get_fragment(uri.get())));
  }
  Text serialised(g_uri_to_string(uri.get()));
  return std::string(serialised.get());
}

}  // namespace zobrin::desktop
