// The shell's facilities: notification, opener, deep-link, process and updater.
// Each returns the facility to register at assembly; configuration sections come from the context.
#pragma once

#include <string>

#include "platform/app.h"
#include "platform/result.h"

namespace zobrin::facilities {

[[nodiscard]] platform::Facility notification();
[[nodiscard]] platform::Facility opener();
[[nodiscard]] platform::Facility deep_link();
[[nodiscard]] platform::Facility process();
[[nodiscard]] platform::Facility updater();

// Opens `url` with the system's default handler, detached from the shell (the opener's open).
[[nodiscard]] platform::Result<void> open_url(const platform::App& app, const std::string& url);

}  // namespace zobrin::facilities
