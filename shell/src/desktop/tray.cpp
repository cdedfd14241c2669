#include <chrono>

#include "desktop/desktop.h"
#include "desktop/diagnostics.h"
#include "desktop/tray_icon.h"
#include "desktop/tray_menu.h"
#include "desktop/tray_text.h"
#include "lib/context.h"
#include "lib/session.h"

namespace zobrin::desktop {
namespace {

constexpr const char* kTrayId = "main";
constexpr std::chrono::milliseconds kTickPeriod{30'000};

void on_tray_click(const platform::App& app, const std::string& tray_id, const platform::TrayClick& click) {
  if (tray_id != kTrayId) return;
  // Only the release of the primary button opens the panel; the secondary click opens the menu.
  if (click.button != platform::TrayClick::Button::Primary || click.state != platform::TrayClick::State::Released) {
    return;
  }
  const auto* session = app.try_state<SessionState>();
  const bool active = session != nullptr && session->get().active;
  show_quick_panel(app, active ? "add-plate" : "start-session");
}

// Main thread: draws `session` with the time read at `now_ms`.
void draw_tray(const platform::App& app, const SessionInfo& session, std::optional<std::int64_t> now_ms) {
  platform::Backend& backend = app.backend();
  if (!backend.has_tray(kTrayId)) return;
  // Title and tooltip errors are ignored; a menu that cannot be installed keeps the old one.
  (void)backend.set_tray_title(kTrayId, tray_title(session, now_ms));
  (void)backend.set_tray_tooltip(kTrayId, tray_tooltip(session));
  if (auto menu = backend.set_tray_menu(kTrayId, tray_menu(session)); !menu) {
    report_error("failed to rebuild tray menu: " + menu.error().message);
  }
}

}  // namespace

platform::Result<void> build_tray(const platform::App& app) {
  // A fresh shell shows the idle menu until the first refresh, whatever the stored state.
  platform::TrayConfig config;
  config.id = kTrayId;
  config.icon_png = std::string(tray_icon_png());
  config.icon_as_template = true;
  config.tooltip = std::string(context::kProductName);
  config.menu = tray_menu(SessionInfo{});
  config.menu_on_primary_click = false;
  if (auto created = app.backend().create_tray(config); !created) return created;
  app.on_tray_click(&on_tray_click);
  return platform::success();
}

void refresh_tray(const platform::App& app) {
  const auto* state = app.try_state<SessionState>();
  if (state == nullptr) return;
  const SessionInfo session = state->get();  // the lock is held only for the copy
  const auto now_ms = app.backend().clock().unix_time_ms();
  if (app.is_main_thread()) {
    draw_tray(app, session, now_ms);
  } else {
    app.dispatch([app, session, now_ms] { draw_tray(app, session, now_ms); });
  }
}

void spawn_tray_ticker(platform::App app) {
  app.backend().scheduler().every(kTickPeriod, [app] {
    app.emit("zobrin://request-session-sync", nullptr);
    const auto* state = app.try_state<SessionState>();
    if (state == nullptr) return;
    const SessionInfo session = state->get();
    if (session.active && !session.paused) refresh_tray(app);
  });
}

}  // namespace zobrin::desktop
