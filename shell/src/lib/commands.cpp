/*
 * Answers the shell's own commands: handle compares the command name with each known name and
 * calls the matching handler. Each handler decodes its arguments first, then reads or replaces
 * managed state or calls into the desktop and facility layers. On every path it answers through
 * call.responder once, by resolve or reject. external_prefixes and external_allowed are the gate
 * that open_external passes a URL through before opening it.
 */
#include "lib/commands.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "desktop/desktop.h"
#include "facilities/facilities.h"
#include "lib/build_config.h"
#include "lib/permissions.h"
#include "lib/server_origin.h"
#include "lib/session.h"
#include "platform/args.h"
#include "platform/backend.h"

namespace zobrin::commands {

namespace {

using platform::App;
using platform::Invocation;
using platform::Json;
namespace args = platform::args;

// The SessionInfo is copied out under SessionState's lock, and the reply is built from the copy
// after that lock is released.
void get_session_state(const App& app, Invocation& call) {
  const SessionInfo copy = app.state<SessionState>().get();
  call.responder.resolve(to_json(copy));
}

void set_session_state(const App& app, Invocation& call) {
  constexpr std::string_view kName = "set_session_state";
  // Arguments are decoded in order, and the first failure rejects with its message before the
  // state or the tray is touched; active and paused are required, while intent and startedAtMs may
  // be absent.
  auto active = args::required_bool(call.args, kName, "active");
  if (!active) return call.responder.reject(active.error().message);
  auto paused = args::required_bool(call.args, kName, "paused");
  if (!paused) return call.responder.reject(paused.error().message);
  auto intent = args::optional_string(call.args, kName, "intent");
  if (!intent) return call.responder.reject(intent.error().message);
  auto started_at_ms = args::optional_i64(call.args, kName, "startedAtMs");
  if (!started_at_ms) return call.responder.reject(started_at_ms.error().message);

  app.state<SessionState>().set(SessionInfo{active.value(), paused.value(), std::move(intent).value(),
                                            started_at_ms.value()});
  desktop::refresh_tray(app);  // after the lock is released: the tray reads the state again
  call.responder.resolve(nullptr);
}

void get_quick_mode(const App& app, Invocation& call) { call.responder.resolve(Json(app.state<QuickMode>().get())); }

void hide_quick_panel(const App& app, Invocation& call) {
  desktop::hide_quick_panel(app);
  call.responder.resolve(nullptr);
}

void open_external(const App& app, Invocation& call) {
  auto url = args::required_string(call.args, "open_external", "url");
  if (!url) return call.responder.reject(url.error().message);
  if (!external_allowed(url.value(), server_origin::configured())) return call.responder.reject(std::string(permissions::kOriginNotAllowed));
  if (auto opened = facilities::open_url(app, url.value()); !opened) {
    return call.responder.reject(opened.error().message);
  }
  call.responder.resolve(nullptr);
}

void idle_seconds(const App& app, Invocation& call) {
  const auto idle = app.backend().idle_time();
  // A failed idle query reports 0 rather than rejecting; 90.7 s truncates to 90, and negative
  // counts are clamped to 0 before the unsigned cast.
  const auto seconds = idle ? std::chrono::duration_cast<std::chrono::seconds>(idle.value()).count() : 0;
  call.responder.resolve(Json(static_cast<std::uint64_t>(std::max<std::int64_t>(seconds, 0))));
}

}  // namespace

std::vector<std::string> external_prefixes(const std::optional<std::string>& server_origin) {
  std::vector<std::string> prefixes{std::string(build::kWebAppOrigin) + "/", std::string(build::kWebSiteOrigin) + "/",
                                    std::string(build::kDevOrigin) + "/"};
  // server_origin::parse yields the origin without a trailing slash, so this adds exactly one.
  if (server_origin) prefixes.push_back(*server_origin + "/");
  return prefixes;
}

bool external_allowed(std::string_view url, const std::optional<std::string>& server_origin) {
  const auto prefixes = external_prefixes(server_origin);
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](const std::string& prefix) { return url.starts_with(prefix); });
}

bool handle(const App& app, Invocation& call) {
  const std::string& name = call.command;
  if (name == "get_session_state") {
    get_session_state(app, call);
  } else if (name == "set_session_state") {
    set_session_state(app, call);
  } else if (name == "get_quick_mode") {
    get_quick_mode(app, call);
  } else if (name == "hide_quick_panel") {
    hide_quick_panel(app, call);
  } else if (name == "open_external") {
    open_external(app, call);
  } else if (name == "idle_seconds") {
    idle_seconds(app, call);
  } else {
    return false;
  }
  return true;
}

}  // namespace zobrin::commands
