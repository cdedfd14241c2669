#include "platform/timing.h"

#include <thread>
#include <utility>

namespace zobrin::platform {

std::optional<std::int64_t> SystemClock::unix_time_ms() const {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

void ThreadScheduler::every(std::chrono::milliseconds period, std::function<void()> tick) {
  std::thread([period, tick = std::move(tick)] {
    for (;;) {
      std::this_thread::sleep_for(period);
      tick();
    }
  }).detach();
}

void ThreadScheduler::after(std::chrono::milliseconds delay, std::function<void()> task) {
  std::thread([delay, task = std::move(task)] {
    std::this_thread::sleep_for(delay);
    task();
  }).detach();
}

}  // namespace zobrin::platform
