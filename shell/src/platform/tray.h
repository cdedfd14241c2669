#pragma once
// The tray (status-area) icon as plain data.
#include <string>

#include "platform/menu.h"

namespace zobrin::platform {

struct TrayConfig {
  std::string id;            // found again by this id
  std::string icon_png;      // PNG bytes
  bool icon_as_template = false;  // a monochrome mask the system tints for light and dark appearance
  std::string tooltip;
  Menu menu;
  bool menu_on_primary_click = false;  // false: only the secondary click opens the menu
};

// A pointer event on the tray icon.
struct TrayClick {
  enum class Button { Primary, Secondary, Middle };
  enum class State { Pressed, Released, DoubleClicked, Entered, Moved, Left };
  Button button = Button::Primary;
  State state = State::Released;
};

}  // namespace zobrin::platform
