#pragma once
// The assembled shell (the real start-up hook, commands and desktop integration) on the headless
// backend, started as the event loop would start it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "lib/context.h"
#include "lib/shell.h"
#include "platform/app.h"
#include "platform/headless/headless_backend.h"

namespace zobrin::testing {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<platform::headless::HeadlessBackend>();
    backend_ = backend.get();
    platform::Context context;
    context.app_id = std::string(context::kIdentifier);
    context.product_name = std::string(context::kProductName);
    context.scheme = std::string(context::kContentScheme);
    context.windows = {context::main_window()};
    context.facility_config = context::facility_settings();
    auto app = assemble().build(std::move(context), std::move(backend));
    ASSERT_TRUE(app.ok()) << app.error().message;
    app_ = app.value();
    backend_->start();
    backend_->pump();
  }
  // Scheduled tasks hold copies of the application handle; dropping them lets the application go.
  void TearDown() override { backend_->time().cancel_all(); }

  platform::headless::HeadlessBackend& backend() { return *backend_; }
  const platform::App& app() { return *app_; }

  // Advances the fake clock and runs what the main thread was handed meanwhile.
  void advance_ms(std::int64_t ms) {
    backend_->time().advance(std::chrono::milliseconds(ms));
    backend_->pump();
  }

  // The events sent so far with this name.
  std::vector<platform::Json> payloads_of(std::string_view event) const {
    std::vector<platform::Json> payloads;
    for (const auto& emitted : backend_->events()) {
      if (emitted.event == event) payloads.push_back(emitted.payload);
    }
    return payloads;
  }

 private:
  platform::headless::HeadlessBackend* backend_ = nullptr;
  std::optional<platform::App> app_;
};

}  // namespace zobrin::testing
