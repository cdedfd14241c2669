#pragma once
// Error-level diagnostics of the desktop integration. The shell installs no sink, so by default they go
// nowhere; a test or a developer build may install one.
#include <functional>
#include <string_view>

namespace zobrin::desktop {

inline constexpr std::string_view kDiagnosticTarget = "zobrin_desktop_lib::desktop";

using DiagnosticSink = std::function<void(std::string_view target, std::string_view message)>;

// Any thread. Replaces the sink; an empty function removes it.
void set_diagnostic_sink(DiagnosticSink sink);
// Any thread.
void report_error(std::string_view message);

}  // namespace zobrin::desktop
