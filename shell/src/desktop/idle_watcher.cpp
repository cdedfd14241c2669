#include <chrono>
#include <memory>

#include "desktop/desktop.h"
#include "desktop/idle_tracker.h"

namespace zobrin::desktop {
namespace {

constexpr std::chrono::milliseconds kSamplePeriod{15'000};

}  // namespace

void spawn_idle_watcher(platform::App app) {
  // The timer only wakes the watcher: the sample is read on the main thread, where the system's
  // display connection lives, and the tracker is touched there alone.
  auto tracker = std::make_shared<IdleTracker>();
  app.backend().scheduler().every(kSamplePeriod, [app, tracker] {
    app.dispatch([app, tracker] {
      const auto idle = app.backend().idle_time();
      const auto seconds = idle ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(
                                      std::chrono::duration_cast<std::chrono::seconds>(idle.value()).count()))
                                : std::nullopt;
      if (const auto event = tracker->on_sample(seconds)) {
        app.emit("zobrin://idle", platform::Json::parse(to_json(*event)));
      }
    });
  });
}

}  // namespace zobrin::desktop
