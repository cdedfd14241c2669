/*
 * Builds an App with one facility on a fresh HeadlessBackend, with a fixed context and a single
 * window labeled "main". It then starts the backend and pumps it once, so a test can invoke
 * commands as soon as start_with returns.
 */
#pragma once
// One facility registered on an application running on the headless backend.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/app.h"
#include "platform/headless/headless_backend.h"

namespace zobrin::facilities::testing {

// The backend pointer is a non-owning view; the app is empty when the build failed.
struct FacilityApp {
  platform::headless::HeadlessBackend* backend = nullptr;
  std::optional<platform::App> app;
};

inline FacilityApp start_with(platform::Facility facility, platform::Json config = nullptr) {
  platform::Context context;
  context.app_id = "com.zobrin.app";
  context.product_name = "Zobrin";
  context.scheme = "zobrin-app";
  platform::WindowConfig main;
  main.label = "main";
  context.windows = {main};
  // Config is filed under the facility's own name, and only when one is given; the null default
  // adds no entry.
  if (!config.is_null()) context.facility_config[facility.name] = std::move(config);
  auto backend = std::make_unique<platform::headless::HeadlessBackend>();
  FacilityApp started;
  // The raw pointer has to be taken here, before the unique_ptr is moved into build.
  started.backend = backend.get();
  platform::Builder builder;
  builder.facility(std::move(facility));
  auto app = std::move(builder).build(std::move(context), std::move(backend));
  EXPECT_TRUE(app.ok()) << (app.ok() ? "" : app.error().message);
  // The failure is already recorded by EXPECT_TRUE, so callers get an empty app and a backend that
  // was never started.
  if (!app.ok()) return started;
  started.app = app.value();
  started.backend->start();
  started.backend->pump();
  return started;
}

}  // namespace zobrin::facilities::testing
