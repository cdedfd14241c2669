#include "desktop/url_normalize.h"

#include <gtest/gtest.h>

#include <array>

namespace zobrin::desktop {
namespace {

TEST(NormalizeUrl, SerialisesAsWhatwgDoes) {
  struct Case {
    const char* input;
    const char* expected;
  };
  constexpr std::array cases{
      Case{"zobrin://auth/callback?code=x", "zobrin://auth/callback?code=x"},
      Case{"ZOBRIN://auth/callback?code=x", "zobrin://auth/callback?code=x"},
      Case{"zobrin://AUTH/x", "zobrin://AUTH/x"},  // opaque host keeps its case
      Case{"zobrin://auth", "zobrin://auth"},      // no path added for other schemes
      Case{"zobrin:foo", "zobrin:foo"},
      Case{"zobrin:///x", "zobrin:///x"},
      Case{"zobrin://auth/./a/../b", "zobrin://auth/b"},
      Case{"zobrin://a/b c?d e#f g", "zobrin://a/b%20c?d%20e#f%20g"},
      Case{"zobrin://auth/caf\u00E9?x=\u00E9", "zobrin://auth/caf%C3%A9?x=%C3%A9"},
      Case{"HTTPS://Example.COM:443/a/../b", "https://example.com/b"},
      Case{"https://example.com", "https://example.com/"},
      Case{"http://example.com:8080/x", "http://example.com:8080/x"},
      // Existing escapes stay; blanks, quotes and angle brackets are escaped per part.
      Case{"zobrin://auth/callback?code=A%41 b", "zobrin://auth/callback?code=A%41%20b"},
      Case{"zobrin://x/\"<>?q=\"<>'#\"<>`", "zobrin://x/%22%3C%3E?q=%22%3C%3E'#%22%3C%3E%60"},
      Case{"https://x.com/?q='", "https://x.com/?q=%27"},
      Case{"  zobrin://a/b\tc\n  ", "zobrin://a/bc"},
      Case{"https:\\\\Example.com\\a\\..\\b", "https://example.com/b"},
      Case{"http:example.com", "http://example.com/"},
      Case{"http://0x7f.1/", "http://127.0.0.1/"},
      Case{"http://user:pa ss@h.com:80/", "http://user:pa%20ss@h.com/"},
      Case{"zobrin://a/%2e%2E/b/.", "zobrin://a/b/"},
      Case{"zobrin:/x/../..//y", "zobrin:/.//y"},
      Case{"zobrin://x/\xEF\xBF\xBD", "zobrin://x/%EF%BF%BD"},
      Case{"file:///tmp/a", "file:///tmp/a"},
      Case{"file://localhost/tmp", "file:///tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(normalize_url(c.input), std::optional<std::string>(c.expected));
  }
}

TEST(NormalizeUrl, RejectsWhatIsNotAnAbsoluteAddress) {
  for (const char* input : {"", "auth/callback", "//auth/x", "1zobrin://x", "https://", "http://a b/",
                            "http://h:99999/", "http://h:8x/", "zobrin://a b/", "zobrin://a<b/", "http://1.2.3.256/"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(normalize_url(input), std::nullopt);
  }
}

}  // namespace
}  // namespace zobrin::desktop
