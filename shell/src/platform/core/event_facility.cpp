// The event facility: a page sends an event to every window (emit) or to one window (emit_to). Pages
// receive events through the page bridge's listen, which tells the shell (listen) the first time a page
// listens for an event, so that events held until someone listens are sent.
#include <algorithm>

#include "platform/args.h"
#include "platform/core/command_table.h"
#include "platform/core/core_facilities.h"

namespace zobrin::platform {

namespace {

bool valid_event_name(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  });
}

Result<std::string> event_name(const Invocation& call) {
  auto name = args::required_string(call.args, call.command, "event");
  if (!name) return name.error();
  if (!valid_event_name(name.value())) {
    return Error{"event names may contain only letters, digits, \"-\", \"/\", \":\" and \"_\""};
  }
  return name;
}

Json payload_of(const Invocation& call) {
  const auto payload = call.args.find("payload");
  return payload == call.args.end() ? Json(nullptr) : *payload;
}

Result<Json> emit(const App& app, const Invocation& call) {
  auto name = event_name(call);
  if (!name) return name.error();
  app.emit(name.value(), payload_of(call));
  return Json(nullptr);
}

// The target is a window label, or an object naming one ({"label": "quick"}).
Result<Json> emit_to(const App& app, const Invocation& call) {
  auto name = event_name(call);
  if (!name) return name.error();
  const auto target = call.args.find("target");
  if (target == call.args.end()) return Error{args::missing_key(call.command, "target")};
  const Json& label = target->is_object() && target->contains("label") ? (*target)["label"] : *target;
  if (!label.is_string()) return Error{args::invalid(call.command, "target", args::invalid_type(label, "a window label"))};
  if (!app.window(label.get<std::string>())) return Error{"window not found"};
  if (auto sent = app.emit_to(label.get<std::string>(), name.value(), payload_of(call)); !sent) return sent.error();
  return Json(nullptr);
}

Result<Json> listen(const App& app, const Invocation& call) {
  auto name = event_name(call);
  if (!name) return name.error();
  app.page_listens(name.value());
  return Json(nullptr);
}

// Listeners live in the page; the shell keeps nothing to remove.
Result<Json> unlisten(const App&, const Invocation&) { return Json(nullptr); }

}  // namespace

Facility event_facility() {
  return table_facility("event", {
                                     {"emit", &emit},
                                     {"emit_to", &emit_to},
                                     {"listen", &listen},
                                     {"unlisten", &unlisten},
                                 });
}

}  // namespace zobrin::platform
