// The resources facility: a page lets go of an object it holds by resource id.
#include <string>

#include "platform/args.h"
#include "platform/core/command_table.h"
#include "platform/core/core_facilities.h"

namespace zobrin::platform {

namespace {

Result<Json> close(const App& app, const Invocation& call) {
  auto rid = args::required_i64(call.args, call.command, "rid");
  if (!rid) return rid.error();
  if (!app.resources().close(rid.value())) return Error{"no resource with rid " + std::to_string(rid.value())};
  return Json(nullptr);
}

}  // namespace

Facility resources_facility() { return table_facility("resources", {{"close", &close}}); }

}  // namespace zobrin::platform
