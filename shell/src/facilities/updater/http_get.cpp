#include "facilities/updater/http_get.h"

#include <curl/curl.h>

#include <memory>

namespace zobrin::facilities {
namespace {

struct Transfer {
  CURL* curl = nullptr;
  const HttpGetCallbacks* callbacks = nullptr;
  HttpResponse response;
  bool started = false;
};

void announce_start(Transfer& transfer) {
  if (transfer.started) return;
  transfer.started = true;
  if (!transfer.callbacks->on_start) return;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  transfer.callbacks->on_start(length >= 0 ? std::optional<std::size_t>(static_cast<std::size_t>(length))
                                           : std::nullopt);
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  announce_start(transfer);
  transfer.response.body.append(data, length);
  if (transfer.callbacks->on_chunk) transfer.callbacks->on_chunk(std::string_view(data, length));
  return length;
}

struct CurlCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

platform::Result<HttpResponse> http_get(const std::string& url, const HttpGetCallbacks& callbacks) {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return platform::Error{"the HTTP client could not be initialised"};
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
  if (!curl) return platform::Error{"the HTTP client could not be initialised"};

  Transfer transfer{curl.get(), &callbacks, {}, false};
  char error_text[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "zobrin-desktop");
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);

  const CURLcode code = curl_easy_perform(curl.get());
  if (code != CURLE_OK) {
    return platform::Error{std::string("the request failed: ") + (error_text[0] ? error_text : curl_easy_strerror(code))};
  }
  announce_start(transfer);  // an empty body still starts (and finishes) the download
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &transfer.response.status);
  return std::move(transfer.response);
}

}  // namespace zobrin::facilities
