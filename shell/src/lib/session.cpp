/*
 * Converts a SessionInfo to its JSON reply form, writing null for an absent intent or start time;
 * to_wire serialises that object compactly.
 */
#include "lib/session.h"

namespace zobrin {

platform::Json to_json(const SessionInfo& info) {
  platform::Json out = platform::Json::object();
  out["active"] = info.active;
  out["paused"] = info.paused;
  out["intent"] = info.intent ? platform::Json(*info.intent) : platform::Json(nullptr);
  out["started_at_ms"] = info.started_at_ms ? platform::Json(*info.started_at_ms) : platform::Json(nullptr);
  return out;
}

std::string to_wire(const SessionInfo& info) { return to_json(info).dump(); }

}  // namespace zobrin
