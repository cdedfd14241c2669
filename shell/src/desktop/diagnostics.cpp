/*
 * Holds one process-wide sink in a function-local static guarded by a mutex. Both functions take
 * the lock, so the sink runs while it is held and must not call either function itself.
 */
#include "desktop/diagnostics.h"

#include <mutex>
#include <utility>

namespace zobrin::desktop {
namespace {

std::mutex& sink_mutex() {
  static std::mutex mutex;
  return mutex;
}

DiagnosticSink& sink() {
  static DiagnosticSink installed;
  return installed;
}

}  // namespace

void set_diagnostic_sink(DiagnosticSink new_sink) {
  std::lock_guard lock(sink_mutex());
  sink() = std::move(new_sink);
}

void report_error(std::string_view message) {
  std::lock_guard lock(sink_mutex());
  if (sink()) sink()(kDiagnosticTarget, message);
}

}  // namespace zobrin::desktop
