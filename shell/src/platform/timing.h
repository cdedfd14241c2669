#pragma once
// Wall-clock reading and delayed work, injected so that the tray ticker (30 s), the idle watcher (15 s),
// the repeated deep-link event (2 s) and the delayed update check (400 ms) run on a fake clock in tests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace zobrin::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the Unix epoch, truncated; empty when the clock reads earlier than the epoch.
  [[nodiscard]] virtual std::optional<std::int64_t> unix_time_ms() const = 0;
};

class Scheduler {
 public:
  virtual ~Scheduler() = default;
  // Runs `tick` every `period`, the first time one period from now, for the life of the process.
  virtual void every(std::chrono::milliseconds period, std::function<void()> tick) = 0;
  // Runs `task` once, `delay` from now; the caller does not wait for it.
  virtual void after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

class SystemClock final : public Clock {
 public:
  [[nodiscard]] std::optional<std::int64_t> unix_time_ms() const override;
};

// Each periodic task gets a detached thread of its own that sleeps between runs; each delayed task gets a
// short-lived detached thread. Failing to start a thread throws std::system_error, which is fatal.
class ThreadScheduler final : public Scheduler {
 public:
  void every(std::chrono::milliseconds period, std::function<void()> tick) override;
  void after(std::chrono::milliseconds delay, std::function<void()> task) override;
};

}  // namespace zobrin::platform
