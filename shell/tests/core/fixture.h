// A shell on the headless backend with a small asset table, for the suites of this folder.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/asset_table.h"
#include "platform/app.h"
#include "platform/headless/headless_backend.h"

namespace zobrin::testing {

// A table with: /index.html, /version.json, /assets/app.js, /login.html, /docs/index.html,
// /a b.txt, /blob (PNG bytes without extension).
[[nodiscard]] const AssetTable& fixture_assets();

// The assembled shell (every registration of the real program) on a headless backend, started: the
// main window exists and the start-up hook has run.
struct Shell {
  Shell();
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;
  platform::headless::HeadlessBackend* backend = nullptr;
  std::optional<platform::App> app;

  platform::Reply invoke(const std::string& label, const std::string& command,
                         const platform::Json& args = platform::Json::object()) {
    return backend->invoke(label, command, args);
  }
  // Creates the "quick" window, as the quick panel does.
  void open_quick();
};

}  // namespace zobrin::testing
