// Filled in by desktop integration: until then each facility is registered with its name only.
#include "facilities/facilities.h"

#include "platform/backend.h"

namespace zobrin::facilities {

platform::Facility notification() { return platform::make_facility("notification", nullptr, nullptr); }
platform::Facility opener() { return platform::make_facility("opener", nullptr, nullptr); }
platform::Facility deep_link() { return platform::make_facility("deep-link", nullptr, nullptr); }
platform::Facility process() { return platform::make_facility("process", nullptr, nullptr); }
platform::Facility updater() { return platform::make_facility("updater", nullptr, nullptr); }

platform::Result<void> open_url(const platform::App& app, const std::string& url) { return app.backend().open_url(url); }

}  // namespace zobrin::facilities
