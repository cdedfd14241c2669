#pragma once
// Validation of RFC 3339 date-times ("2026-01-31T09:30:00Z", "2026-01-31T09:30:00.5+02:00").
#include <string_view>

namespace zobrin::facilities {

[[nodiscard]] bool is_rfc3339_date_time(std::string_view text);

}  // namespace zobrin::facilities
