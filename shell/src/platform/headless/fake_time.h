#pragma once
// A clock and scheduler that move only when a test advances them. Scheduled tasks run on the thread
// that calls advance(), in due order (ties in scheduling order), with the clock set to their due time.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/timing.h"

namespace zobrin::platform::headless {

class FakeTime final : public Clock, public Scheduler {
 public:
  // Wall clock at construction: 2027-01-15T08:00:00Z.
  static constexpr std::int64_t kStartUnixMs = 1'800'000'000'000;

  [[nodiscard]] std::optional<std::int64_t> unix_time_ms() const override;
  void every(std::chrono::milliseconds period, std::function<void()> tick) override;
  void after(std::chrono::milliseconds delay, std::function<void()> task) override;

  // Moves time forward by `step`, running every task that falls due on the way.
  void advance(std::chrono::milliseconds step);
  // Sets the wall clock (empty: reads before the epoch); scheduled tasks keep their due times.
  void set_unix_time_ms(std::optional<std::int64_t> unix_ms);
  // Drops every waiting task (tests call it last: tasks may hold the application handle).
  void cancel_all() override;
  // How many tasks are waiting (periodic ones count once).
  [[nodiscard]] std::size_t pending() const;

 private:
  struct Task {
    std::int64_t due_ms;  // on the scheduler's own time line
    std::int64_t period_ms;  // 0: runs once
    std::uint64_t order;
    std::function<void()> run;
  };
  void add(std::int64_t delay_ms, std::int64_t period_ms, std::function<void()> run);

  mutable std::mutex mutex_;
  std::int64_t elapsed_ms_ = 0;
  std::optional<std::int64_t> wall_ms_ = kStartUnixMs;
  std::uint64_t next_order_ = 0;
  std::vector<Task> tasks_;
};

}  // namespace zobrin::platform::headless
