#pragma once
// Wall-clock reading and delayed work, injected so that the tray ticker (30 s), the idle watcher (15 s),
// the repeated deep-link event (2 s) and the delayed update check (400 ms) run on a fake clock in tests.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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
  // Drops every waiting task (tasks may hold the application handle) and ends the scheduler's
  // threads; tasks scheduled afterwards never run. Called when the application shuts down.
  virtual void cancel_all() = 0;
};

class SystemClock final : public Clock {
 public:
  [[nodiscard]] std::optional<std::int64_t> unix_time_ms() const override;
};

// One timer thread, started with the first task, runs every task when it falls due: in due order,
// tasks due at the same time in the order they were scheduled (so repeated sends keep their order).
// Failing to start the thread throws std::system_error, which is fatal.
class ThreadScheduler final : public Scheduler {
 public:
  ThreadScheduler() = default;
  ThreadScheduler(const ThreadScheduler&) = delete;
  ThreadScheduler& operator=(const ThreadScheduler&) = delete;
  ~ThreadScheduler() override;
  void every(std::chrono::milliseconds period, std::function<void()> tick) override;
  void after(std::chrono::milliseconds delay, std::function<void()> task) override;
  // Waits for a running task to finish; must not be called from a task.
  void cancel_all() override;

 private:
  struct Task {
    std::chrono::steady_clock::time_point due;
    std::chrono::milliseconds period;  // zero: runs once
    std::uint64_t order;
    std::function<void()> run;
  };
  void add(std::chrono::milliseconds delay, std::chrono::milliseconds period, std::function<void()> run);
  void loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Task> tasks_;
  std::uint64_t next_order_ = 0;
  bool stopped_ = false;
  std::thread thread_;
};

}  // namespace zobrin::platform
