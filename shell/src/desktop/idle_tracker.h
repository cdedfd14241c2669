#pragma once
// The idle watcher's state machine: one flag, one event per crossing of the 300 s threshold.
#include <cstdint>
#include <optional>
#include <string>

namespace zobrin::desktop {

inline constexpr std::uint64_t kIdleThresholdSeconds = 300;

struct IdlePayload {
  bool idle = false;
  std::uint64_t idle_seconds = 0;
  bool operator==(const IdlePayload&) const = default;
};

// Compact JSON with the keys in the order "idle", "idle_seconds".
[[nodiscard]] std::string to_json(const IdlePayload& payload);

class IdleTracker {
 public:
  // One sample: the idle time in whole seconds, or empty when it could not be read. Returns the event
  // to send, if the sample crosses the threshold (an unreadable sample while idle counts as a return).
  [[nodiscard]] std::optional<IdlePayload> on_sample(std::optional<std::uint64_t> idle_seconds);

 private:
  bool idle_ = false;
};

}  // namespace zobrin::desktop
