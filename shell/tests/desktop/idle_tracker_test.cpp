#include "desktop/idle_tracker.h"

#include <gtest/gtest.h>

#include <array>

namespace zobrin::desktop {
namespace {

struct Step {
  std::optional<std::uint64_t> sample;  // empty: the idle time could not be read
  std::optional<IdlePayload> event;
};

void run_steps(const std::vector<Step>& steps) {
  IdleTracker tracker;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    EXPECT_EQ(tracker.on_sample(steps[i].sample), steps[i].event);
  }
}

TEST(IdleTracker, OneEventPerThresholdCrossing) {
  run_steps({{0, {}}, {100, {}}, {299, {}}, {300, IdlePayload{true, 300}}, {315, {}}, {330, {}},
             {2, IdlePayload{false, 2}}, {1, {}}});
}

TEST(IdleTracker, ReadFailuresCountAsActive) {
  run_steps({{std::nullopt, {}}, {312, IdlePayload{true, 312}}, {std::nullopt, IdlePayload{false, 0}},
             {std::nullopt, {}}, {400, IdlePayload{true, 400}}});
}

TEST(IdlePayload, CompactJsonInKeyOrder) {
  EXPECT_EQ(to_json(IdlePayload{true, 312}), R"({"idle":true,"idle_seconds":312})");
  EXPECT_EQ(to_json(IdlePayload{false, 0}), R"({"idle":false,"idle_seconds":0})");
}

}  // namespace
}  // namespace zobrin::desktop
