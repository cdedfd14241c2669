/*
 * Keeps scheduled tasks in an unsorted vector and, on advance, repeatedly picks the earliest due
 * one, moves the clock to it and runs it with the mutex released. The scheduler's elapsed time and
 * the optional wall clock move by the same amounts.
 */
#include "platform/headless/fake_time.h"

#include <algorithm>
#include <utility>

namespace zobrin::platform::headless {

std::optional<std::int64_t> FakeTime::unix_time_ms() const {
  std::lock_guard lock(mutex_);
  return wall_ms_;
}

void FakeTime::every(std::chrono::milliseconds period, std::function<void()> tick) {
  // The first tick of a periodic task comes one period after scheduling.
  add(period.count(), period.count(), std::move(tick));
}

void FakeTime::after(std::chrono::milliseconds delay, std::function<void()> task) {
  add(delay.count(), 0, std::move(task));
}

void FakeTime::add(std::int64_t delay_ms, std::int64_t period_ms, std::function<void()> run) {
  std::lock_guard lock(mutex_);
  tasks_.push_back({elapsed_ms_ + delay_ms, period_ms, next_order_++, std::move(run)});
}

void FakeTime::advance(std::chrono::milliseconds step) {
  std::int64_t target = 0;
  {
    std::lock_guard lock(mutex_);
    target = elapsed_ms_ + step.count();
  }
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      const auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
        return a.due_ms != b.due_ms ? a.due_ms < b.due_ms : a.order < b.order;
      });
      if (next == tasks_.end() || next->due_ms > target) break;
      if (wall_ms_) *wall_ms_ += next->due_ms - elapsed_ms_;
      elapsed_ms_ = next->due_ms;
      // Copied before rescheduling or erasing, since erase invalidates next.
      task = *next;
      // A periodic task gets a fresh order, so it runs after any task already due at the same
      // time: every(100), after(100), then advance(250) runs tick, task, tick.
      if (next->period_ms > 0) {
        next->due_ms += next->period_ms;
        next->order = next_order_++;
      } else {
        tasks_.erase(next);
      }
    }
    task.run();  // outside the lock: tasks may schedule more work
  }
  std::lock_guard lock(mutex_);
  // The clock always reaches the target, even when no task fell due.
  if (wall_ms_) *wall_ms_ += target - elapsed_ms_;
  elapsed_ms_ = target;
}

void FakeTime::set_unix_time_ms(std::optional<std::int64_t> unix_ms) {
  std::lock_guard lock(mutex_);
  wall_ms_ = unix_ms;
}

void FakeTime::cancel_all() {
  std::vector<Task> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
  }
}  // the tasks are destroyed here, outside the lock

std::size_t FakeTime::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

}  // namespace zobrin::platform::headless
