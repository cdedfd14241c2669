#pragma once
// One HTTP(S) GET through libcurl, with the body kept or streamed to the caller.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zobrin::facilities {

struct HttpResponse {
  long status = 0;
  std::string body;  // empty when the body went to on_chunk
};

struct HttpGetOptions {
  // The whole transfer, connection to last byte.
  std::chrono::seconds timeout{60};
  // Longer bodies (announced or received) end the transfer with an error.
  std::uint64_t max_bytes = 1U << 20;
  // Once, when the headers are in: the announced body length, if the server gave one.
  std::function<void(std::optional<std::uint64_t> content_length)> on_start;
  // For every chunk of the body, in order. When set, the body is not kept in the response. Returning
  // false ends the transfer with an error.
  std::function<bool(std::string_view chunk)> on_chunk;
};

// Speaks http and https; follows redirects only to https addresses. Transport failures, timeouts and
// oversized bodies are errors; any status is not.
[[nodiscard]] platform::Result<HttpResponse> http_get(const std::string& url, const HttpGetOptions& options = {});

}  // namespace zobrin::facilities
