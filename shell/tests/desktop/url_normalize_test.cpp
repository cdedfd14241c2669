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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(normalize_url(c.input), std::optional<std::string>(c.expected));
  }
}

TEST(NormalizeUrl, RejectsWhatIsNotAnAbsoluteAddress) {
  for (const char* input : {"", "auth/callback", "//auth/x", "1zobrin://x"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(normalize_url(input), std::nullopt);
  }
}

}  // namespace
}  // namespace zobrin::desktop
