/*
 * Performs one GET through curl's easy interface. A Transfer record, passed as the write
 * callback's user data, carries the options, the collected body, a running byte count and the
 * reason for any abort raised from inside the callbacks. announce_start runs at most once per
 * transfer: at the first body chunk, or after perform when there was no body. It enforces the
 * announced-length limit and calls on_start.
 */
#include "facilities/updater/http_get.h"

#include <curl/curl.h>

#include <memory>

namespace zobrin::facilities {
namespace {

// Lives on http_get's stack for the whole curl_easy_perform call, and on_body reaches it through
// CURLOPT_WRITEDATA.
struct Transfer {
  CURL* curl = nullptr;
  const HttpGetOptions* options = nullptr;
  HttpResponse response;
  // Counts all body bytes seen so far, including those streamed to on_chunk, so the size limit
  // covers the whole body.
  std::uint64_t received = 0;
  // Keeps on_start to one call, whether it is reached from the first chunk or after perform.
  bool started = false;
  std::optional<std::string> failure;  // why the transfer was ended from here
};

bool announce_start(Transfer& transfer) {
  if (transfer.started) return true;
  transfer.started = true;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  // Refuses early when the server's Content-Length exceeds the limit. A length of -1 means the
  // server announced none, and then only the running count is checked.
  if (length >= 0 && static_cast<std::uint64_t>(length) > transfer.options->max_bytes) {
    transfer.failure = "the answer is larger than the " + std::to_string(transfer.options->max_bytes) + " bytes allowed";
    return false;
  }
  if (transfer.options->on_start) {
    transfer.options->on_start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                           : std::nullopt);
  }
  return true;
}

// Returning anything other than `length` makes curl abort with a write error. `failure` records
// why, and http_get checks it before curl's own code.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (!announce_start(transfer)) return 0;
  transfer.received += length;
  // With max_bytes 1048576, a 1048577th byte ends the transfer here even when no length was
  // announced.
  if (transfer.received > transfer.options->max_bytes) {
    transfer.failure = "the answer is larger than the " + std::to_string(transfer.options->max_bytes) + " bytes allowed";
    return 0;
  }
  if (transfer.options->on_chunk) {
    if (!transfer.options->on_chunk(std::string_view(data, length))) {
      if (!transfer.failure) transfer.failure = "the download could not be stored";
      return 0;
    }
  } else {
    transfer.response.body.append(data, length);
  }
  return length;
}

struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

platform::Result<HttpResponse> http_get(const std::string& url, const HttpGetOptions& options) {
  // Global initialisation runs once per process; a function-local static is initialised once even
  // with concurrent callers. A failure is remembered for all later calls.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return platform::Error{"the HTTP client could not be initialised"};
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) return platform::Error{"the HTTP client could not be initialised"};

  Transfer transfer{curl.get(), &options, {}, 0, false, std::nullopt};
  // curl writes its detailed message here. The buffer must stay alive until perform returns.
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect never downgrades to plain HTTP (nor goes anywhere but https).
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
  // The timeout is in whole seconds, and curl treats 0 as no limit.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, static_cast<long>(options.timeout.count()));
  // curl also refuses oversized bodies itself when the size is known, beside the checks in the
  // callbacks.
  curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_bytes));
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "zobrin-desktop");
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(curl.get());
  if (transfer.failure) return platform::Error{"the request failed: " + *transfer.failure};
  if (code != CURLE_OK) {
    return platform::Error{std::string("the request failed: ") + (error_text[0] ? error_text : curl_easy_strerror(code))};
  }
  // A body-less answer never called on_body, so the start is announced here, and the
  // announced-length check still applies.
  if (!announce_start(transfer)) return platform::Error{"the request failed: " + *transfer.failure};
  // The status is read only after success. Any status, 404 included, is returned as a response
  // rather than an error.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &transfer.response.status);
  return std::move(transfer.response);
}

}  // namespace zobrin::facilities
