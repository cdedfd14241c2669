/*
 * Turns periodic idle-time samples into one event per change of state and formats each event as
 * JSON; the tracker remembers only the last reported state.
 */
#include "desktop/idle_tracker.h"

namespace zobrin::desktop {

std::string to_json(const IdlePayload& payload) {
  return std::string("{\"idle\":") + (payload.idle ? "true" : "false") +
         ",\"idle_seconds\":" + std::to_string(payload.idle_seconds) + "}";
}

std::optional<IdlePayload> IdleTracker::on_sample(std::optional<std::uint64_t> idle_seconds) {
  // An unreadable sample counts as active, so a sample that is idle at 300 s followed by an empty
  // one yields {false, 0}.
  const bool idle_now = idle_seconds && *idle_seconds >= kIdleThresholdSeconds;
  if (idle_now == idle_) return std::nullopt;
  idle_ = idle_now;
  return IdlePayload{idle_now, idle_seconds.value_or(0)};
}

}  // namespace zobrin::desktop
