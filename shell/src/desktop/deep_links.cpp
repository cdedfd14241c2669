#include <chrono>
#include <string>

#include "desktop/desktop.h"
#include "desktop/url_normalize.h"

namespace zobrin::desktop {
namespace {

constexpr std::chrono::milliseconds kRepeatDelay{2'000};

void on_urls_opened(const platform::App& app, const std::string& urls_json) {
  const auto urls = platform::Json::parse(urls_json, nullptr, /*allow_exceptions=*/false);
  if (urls.is_discarded() || !urls.is_array()) return;  // a malformed notification is ignored whole
  for (const auto& url : urls) {
    if (!url.is_string()) continue;
    // The system only hands over absolute addresses; one that does not parse cannot be normalised.
    const auto normalised = normalize_url(url.get<std::string>());
    if (!normalised) continue;
    show_main_window(app);
    // At cold start the page is not listening yet: the event waits for it instead of being lost.
    app.emit_when_heard("zobrin://deep-link", *normalised);
    // Sent again 2 s later; the timer keeps the order in which the addresses came.
    app.backend().scheduler().after(kRepeatDelay,
                                    [app, text = *normalised] { app.emit_when_heard("zobrin://deep-link", text); });
  }
}

}  // namespace

void register_deep_links(platform::App app) { app.on_urls_opened(&on_urls_opened); }

}  // namespace zobrin::desktop
