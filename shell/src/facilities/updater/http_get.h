#pragma once
// One HTTP(S) GET through libcurl, with the body streamed to the caller.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zobrin::facilities {

struct HttpResponse {
  long status = 0;
  std::string body;
};

struct HttpGetCallbacks {
  // Once, when the headers are in: the announced body length, if the server gave one.
  std::function<void(std::optional<std::size_t> content_length)> on_start;
  // For every chunk of the body, in order.
  std::function<void(std::string_view chunk)> on_chunk;
};

// Follows redirects; only http and https are spoken. Transport failures are errors; any status is not.
[[nodiscard]] platform::Result<HttpResponse> http_get(const std::string& url, const HttpGetCallbacks& callbacks = {});

}  // namespace zobrin::facilities
