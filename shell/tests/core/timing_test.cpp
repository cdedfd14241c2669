// The thread scheduler: tasks run in due order on its own thread, and adding tasks while it waits is safe.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/timing.h"

namespace {

using namespace std::chrono_literals;

TEST(ThreadScheduler, RunsTasksInDueOrder) {
  zobrin::platform::ThreadScheduler scheduler;
  std::mutex mutex;
  std::condition_variable done;
  std::vector<int> ran;
  const auto record = [&](int n) {
    return [&, n] {
      std::lock_guard lock(mutex);
      ran.push_back(n);
      done.notify_all();
    };
  };
  scheduler.after(60ms, record(3));
  scheduler.after(20ms, record(2));
  scheduler.after(0ms, record(1));
  std::unique_lock lock(mutex);
  ASSERT_TRUE(done.wait_for(lock, 5s, [&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// The loop waits for its earliest task's due time; tasks added meanwhile grow (and move) the task list.
// Under the address sanitizer this failed when the wait held a reference into that list.
TEST(ThreadScheduler, TasksAddedWhileItWaitsRunSafely) {
  zobrin::platform::ThreadScheduler scheduler;
  std::atomic<int> ran{0};
  scheduler.after(1h, [] {});
  std::this_thread::sleep_for(20ms);  // the loop is now waiting for the far task
  for (int n = 0; n < 200; ++n) {
    scheduler.after(std::chrono::milliseconds(500 + n), [&] { ran.fetch_add(1); });
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (ran.load() < 200 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ran.load(), 200);
  scheduler.cancel_all();
}

}  // namespace
