/*
 * Builds the process facility, which answers only "restart" through the backend. Any other command
 * returns false and is left unanswered here.
 */
#include "facilities/facilities.h"
#include "platform/backend.h"

namespace zobrin::facilities {
namespace {

bool handle(const platform::App& app, platform::Invocation& call) {
  if (call.command != "restart") return false;  // exit is not offered
  auto restarted = app.backend().restart();
  if (restarted) {
    call.responder.resolve(nullptr);
  } else {
    call.responder.reject(restarted.error().message);
  }
  return true;
}

}  // namespace

platform::Facility process() { return platform::make_facility("process", nullptr, &handle); }

}  // namespace zobrin::facilities
