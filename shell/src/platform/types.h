// Plain records shared by the window-shell layer and its backends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zobrin::platform {

// Objects keep their keys in insertion order: replies are written in the order they are built.
using Json = nlohmann::ordered_json;

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Position {
  int x = 0;
  int y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// A display, in physical pixels of the virtual screen.
struct Monitor {
  std::string name;
  Position position;
  Size size;
  Position work_area_position;  // the part not taken by panels and docks
  Size work_area_size;
  double scale_factor = 1.0;
  bool primary = false;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// What can be read of a window. Positions and sizes are in physical pixels; "inner" is the client
// area, "outer" includes the frame the window manager draws; the web view sits in the client area
// (below the menu bar, where one is shown).
struct WindowState {
  Position inner_position;
  Position outer_position;
  Size inner_size;
  Size outer_size;
  Position webview_position;  // relative to the client area
  Size webview_size;
  double scale_factor = 1.0;
  bool visible = false;
  bool focused = false;
  bool minimized = false;
  bool maximized = false;
  bool fullscreen = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool enabled = true;
  bool always_on_top = false;
  std::string title;
  std::optional<std::string> theme;  // "light" or "dark"; none when the system does not say
};

// Everything a window is created with. Values not set take the defaults below.
struct WindowConfig {
  std::string label;
  // Address of the content: relative to the application's own content ("index.html", "/quick") or,
  // after App::create_window resolved it, the full address given to the backend.
  std::string url = "index.html";
  std::string title;
  Size size{800, 600};
  std::optional<Size> min_size;
  std::optional<Size> max_size;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focused = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool drag_drop = true;
  // Scripts every page of the window runs after the bridge object exists, before its own scripts
  // (filled in by App from the facilities).
  std::vector<std::string> page_scripts;
};

// One file of the application's own content, ready to serve.
struct Asset {
  std::string mime_type;
  std::string body;
};

enum class WindowEventKind {
  kCloseRequested,  // the user or the window manager asked to close the window
  kFocusChanged,    // see WindowEvent::focused
  kDestroyed,       // the window is gone (only when a close was not prevented)
};

// A window event as the window-event hook sees it. Handled on the main thread.
class WindowEvent {
 public:
  static WindowEvent close_requested() { return WindowEvent(WindowEventKind::kCloseRequested, false); }
  static WindowEvent focus_changed(bool focused) { return WindowEvent(WindowEventKind::kFocusChanged, focused); }
  static WindowEvent destroyed() { return WindowEvent(WindowEventKind::kDestroyed, false); }

  [[nodiscard]] WindowEventKind kind() const { return kind_; }
  // For kFocusChanged: whether the window now has the focus.
  [[nodiscard]] bool focused() const { return focused_; }
  // For kCloseRequested: keep the window; the backend then does not close it.
  void prevent_close() { close_prevented_ = true; }
  [[nodiscard]] bool close_prevented() const { return close_prevented_; }

 private:
  WindowEvent(WindowEventKind kind, bool focused) : kind_(kind), focused_(focused) {}
  WindowEventKind kind_;
  bool focused_;
  bool close_prevented_ = false;
};

// One message of the command channel as a backend received it from a page.
struct InvokeRequest {
  std::string command;       // e.g. "get_session_state" or "plugin:zobrin-mobile|sync_tokens"
  std::string args_json;     // the arguments exactly as the page sent them (JSON text; "" means {})
  std::string window_label;  // the calling window
  std::string origin;        // the calling page's origin, e.g. "zobrin-app://localhost"
};

// The outcome of one command: a JSON value, or an error text.
struct Reply {
  bool ok = true;
  Json value;         // when ok
  std::string error;  // when not ok
};

}  // namespace zobrin::platform
