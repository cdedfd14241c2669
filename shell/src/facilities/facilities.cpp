/*
 * Builds the opener and deep-link facilities, which have neither setup nor command handler, and
 * routes open_url through the platform backend.
 */
#include "facilities/facilities.h"

#include "platform/backend.h"

namespace zobrin::facilities {

platform::Facility opener() { return platform::make_facility("opener", nullptr, nullptr); }

platform::Facility deep_link() { return platform::make_facility("deep-link", nullptr, nullptr); }

platform::Result<void> open_url(const platform::App& app, const std::string& url) { return app.backend().open_url(url); }

}  // namespace zobrin::facilities
