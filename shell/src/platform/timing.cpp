#include "platform/timing.h"

#include <thread>
#include <utility>

namespace zobrin::platform {

std::optional<std::int64_t> SystemClock::unix_time_ms() const {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

ThreadScheduler::~ThreadScheduler() { cancel_all(); }

void ThreadScheduler::every(std::chrono::milliseconds period, std::function<void()> tick) {
  add(period, period, std::move(tick));
}

void ThreadScheduler::after(std::chrono::milliseconds delay, std::function<void()> task) {
  add(delay, std::chrono::milliseconds::zero(), std::move(task));
}

void ThreadScheduler::add(std::chrono::milliseconds delay, std::chrono::milliseconds period, std::function<void()> run) {
  std::lock_guard lock(mutex_);
  if (stopped_) return;
  tasks_.push_back(Task{std::chrono::steady_clock::now() + delay, period, next_order_++, std::move(run)});
  if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  changed_.notify_all();
}

void ThreadScheduler::cancel_all() {
  std::vector<Task> dropped;  // destroyed outside the lock: a task's captures may schedule nothing more
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    dropped.swap(tasks_);
    changed_.notify_all();
  }
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();  // a task let go of the last application handle: the loop ends by itself
  } else {
    thread_.join();
  }
}

void ThreadScheduler::loop() {
  std::unique_lock lock(mutex_);
  while (!stopped_) {
    if (tasks_.empty()) {
      changed_.wait(lock);
      continue;
    }
    const auto next = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next->due > std::chrono::steady_clock::now()) {
      // A copy: the wait lets go of the lock, and a task added meanwhile may move the vector's elements.
      const auto due = next->due;
      changed_.wait_until(lock, due);
      continue;
    }
    Task task = std::move(*next);
    tasks_.erase(next);
    if (task.period > std::chrono::milliseconds::zero()) {
      // A periodic task is due again one period after it was due, and runs with the same order.
      tasks_.push_back(Task{task.due + task.period, task.period, task.order, task.run});
    }
    lock.unlock();
    task.run();
    task.run = nullptr;  // its captures go before the lock is taken again
    lock.lock();
  }
}

}  // namespace zobrin::platform
