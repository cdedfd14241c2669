// zobrin_desktop_probe: the real shell (same assembly, GTK backend) showing a fixture page that checks
// the bridge and reports through a test-only "probe" facility. Each report is one JSON line on
// standard output: {"step": …, "value": …}. Used by the desktop tests only; never installed.
#include <cstdio>
#include <memory>
#include <string>

#include "lib/context.h"
#include "lib/permissions.h"
#include "lib/shell.h"
#include "platform/gtk/gtk_backend.h"

namespace zobrin::probe {
const AssetTable& probe_assets();
}

namespace {

using zobrin::platform::App;
using zobrin::platform::Invocation;
using zobrin::platform::Json;

zobrin::platform::Facility probe_facility() {
  return zobrin::platform::make_facility("probe", nullptr, [](const App&, Invocation& call) {
    if (call.command == "report") {
      const Json line{{"step", call.args.value("step", "")}, {"value", call.args.value("value", Json())}};
      std::printf("%s\n", line.dump().c_str());
      std::fflush(stdout);
      call.responder.resolve(nullptr);
      return true;
    }
    return false;
  });
}

}  // namespace

int main() {
  // The application id differs from the real one so that both may run in one session.
  auto backend = zobrin::platform::gtk::make_backend();
  auto builder = zobrin::assemble();
  builder.facility(probe_facility());
  auto context = zobrin::context::make(zobrin::probe::probe_assets());
  if (!context) return 101;
  auto ctx = std::move(context).value();
  ctx.app_id = "com.zobrin.app.probe";
  // The probe's own facility is granted to the main window on top of the real table.
  auto refuse = ctx.policy.refuse;
  ctx.policy.refuse = [refuse](const zobrin::platform::InvokeRequest& request) -> std::optional<std::string> {
    if (request.command.starts_with("plugin:probe|") && request.window_label == "main" &&
        request.origin == "zobrin-app://localhost") {
      return std::nullopt;
    }
    return refuse(request);
  };
  auto app = std::move(builder).build(std::move(ctx), std::move(backend));
  if (!app) {
    std::fprintf(stderr, "probe: %s\n", app.error().message.c_str());
    return 1;
  }
  auto status = app.value().run();
  return status ? status.value() : 1;
}
