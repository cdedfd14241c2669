/*
 * Builds the tray menu from a session snapshot: an idle menu led by Start Session, or a running
 * menu led by a disabled line describing the session, then Stop and Change Session. Both menus end
 * with Add to Plate, a separator, Open, Check for Updates and Quit. Every command id except the
 * disabled current line is one the menu dispatch table resolves.
 */
#include "desktop/tray_menu.h"

#include "desktop/tray_text.h"

namespace zobrin::desktop {

using platform::MenuEntry;

platform::Menu tray_menu(const SessionInfo& session) {
  const MenuEntry add_plate = MenuEntry::command("add-plate", "Add to Plate\u2026");
  const MenuEntry open = MenuEntry::command("open", "Open Zobrin");
  const MenuEntry check_updates = MenuEntry::command("check-updates", "Check for Updates\u2026");
  const MenuEntry quit = MenuEntry::command("quit", "Quit Zobrin");

  if (!session.active) {
    return {MenuEntry::command("start-session", "Start Session\u2026"),
            add_plate,
            MenuEntry::separator(),
            open,
            check_updates,
            quit};
  }
  // The current line is disabled, so it shows the session without acting as a command.
  return {MenuEntry::command("current", session_line(session), {}, /*enabled=*/false),
          MenuEntry::command("stop-session", "Stop Session\u2026"),
          MenuEntry::command("change-session", "Change Session\u2026"),
          add_plate,
          MenuEntry::separator(),
          open,
          check_updates,
          quit};
}

}  // namespace zobrin::desktop
