/*
 * Builds the application's menu bar and the tray's popup menus from the shell's MenuBar and Menu
 * descriptions, using GIO actions and GMenu models. MenuBarInstaller sets an empty GMenu as the
 * menu bar once, at construction. install() builds a fresh model, registers one "app." action per
 * entry and copies the new top-level items into that same GMenu. Command entries call on_command_
 * with their id through a heap CommandContext. Standard entries run run_standard, which acts on
 * the active window or its web view, and set_enabled finds command actions by the "cmd-" name
 * install() gave them.
 */
#include <webkit2/webkit2.h>

#include "platform/gtk/desktop_features.h"
#include "platform/gtk/gobject_ptr.h"

namespace zobrin::platform::gtk {
namespace {

// install() and set_enabled both derive the action name here, so they agree: id "save" becomes
// "cmd-save", which the menu references as "app.cmd-save".
std::string action_name(const std::string& id) { return "cmd-" + id; }

// "CmdOrCtrl+Shift+S" → "<Primary><Shift>s"; "Escape" → "Escape".
std::string gtk_accelerator(const std::string& accelerator) {
  std::string result;
  std::size_t start = 0;
  // Each part before the last '+' becomes a modifier tag, and the part after it is the key.
  // "CmdOrCtrl+Shift+S" gives "<Primary>", then "<Shift>", then the final "S" is one character and
  // is lowercased to "s". Longer key names such as "Escape" or "F5" are kept as written.
  for (;;) {
    const std::size_t plus = accelerator.find('+', start);
    const std::string part = accelerator.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (plus == std::string::npos) {
      result += part.size() == 1 ? std::string(1, static_cast<char>(g_ascii_tolower(part[0]))) : part;
      return result;
    }
    if (part == "CmdOrCtrl" || part == "CommandOrControl" || part == "Ctrl" || part == "Cmd") result += "<Primary>";
    else if (part == "Shift") result += "<Shift>";
    else if (part == "Alt" || part == "Option") result += "<Alt>";
    else result += "<" + part + ">";
    // With a trailing '+' the final part is empty, so nothing is appended for the key.
    start = plus + 1;
  }
}

// Returns the view only when it is the active window's direct child. It yields nullptr with no
// active window or a nested view, and run_standard's editing commands then do nothing.
WebKitWebView* active_web_view(GtkApplication* app) {
  GtkWindow* window = gtk_application_get_active_window(app);
  if (window == nullptr) return nullptr;
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
  return child != nullptr && WEBKIT_IS_WEB_VIEW(child) ? WEBKIT_WEB_VIEW(child) : nullptr;
}

// The fixed action name, default label and optional GTK accelerator of a StandardItem. The names
// are global to the application, so every submenu shares one action per item.
struct StandardAction {
  const char* name;
  const char* label;
  const char* accelerator;  // GTK notation, or nullptr
};

StandardAction standard_action(StandardItem item) {
  switch (item) {
    case StandardItem::About: return {"std-about", "About", nullptr};
    // Linux desktops bind no key to hiding a window, and Ctrl+H belongs to the page's editors.
    case StandardItem::Hide: return {"std-hide", "Hide", nullptr};
    case StandardItem::HideOthers: return {"std-hide-others", "Hide Others", nullptr};
    case StandardItem::ShowAll: return {"std-show-all", "Show All", nullptr};
    case StandardItem::Quit: return {"std-quit", "Quit", "<Primary>q"};
    case StandardItem::CloseWindow: return {"std-close", "Close Window", "<Primary>w"};
    case StandardItem::Undo: return {"std-undo", "Undo", nullptr};  // the web view handles its own keys
    case StandardItem::Redo: return {"std-redo", "Redo", nullptr};
    case StandardItem::Cut: return {"std-cut", "Cut", nullptr};
    case StandardItem::Copy: return {"std-copy", "Copy", nullptr};
    case StandardItem::Paste: return {"std-paste", "Paste", nullptr};
    case StandardItem::SelectAll: return {"std-select-all", "Select All", nullptr};
    case StandardItem::Fullscreen: return {"std-fullscreen", "Toggle Full Screen", "F11"};
    case StandardItem::Minimize: return {"std-minimize", "Minimize", nullptr};
    case StandardItem::Zoom: return {"std-zoom", "Zoom", nullptr};
  }
  // Reached only for a value outside the listed enumerators; the item gets an empty label.
  return {"std-unknown", "", nullptr};
}

// Owned by the action's "activate" connection and deleted by its destroy notify. It copies the
// about metadata and on_quit when install() first creates the action.
struct StandardContext {
  GtkApplication* app;
  StandardItem item;
  AboutMetadata about;
  std::function<void()> on_quit;
};

// window and view may be null when no window is active; the branches that need them then do
// nothing, and About opens with no parent.
void run_standard(GSimpleAction*, GVariant*, gpointer data) {
  const auto& context = *static_cast<StandardContext*>(data);
  GtkWindow* window = gtk_application_get_active_window(context.app);
  WebKitWebView* view = active_web_view(context.app);
  switch (context.item) {
    case StandardItem::About:
      gtk_show_about_dialog(window, "program-name", context.about.name.c_str(), "version", context.about.version.c_str(),
                            nullptr);
      break;
    case StandardItem::Hide:
    case StandardItem::CloseWindow:
      if (window != nullptr) gtk_window_close(window);  // the close request hides it
      break;
    case StandardItem::HideOthers:
      // With no active window, window is null, so every application window is hidden.
      for (GList* item = gtk_application_get_windows(context.app); item != nullptr; item = item->next) {
        if (item->data != window) gtk_widget_hide(GTK_WIDGET(item->data));
      }
      break;
    case StandardItem::ShowAll:
      for (GList* item = gtk_application_get_windows(context.app); item != nullptr; item = item->next) {
        // The quick panel is shown only by the shell itself.
        if (gtk_window_get_decorated(GTK_WINDOW(item->data))) gtk_widget_show(GTK_WIDGET(item->data));
      }
      break;
    case StandardItem::Quit: context.on_quit(); break;
    case StandardItem::Undo: if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO); break;
    case StandardItem::Redo: if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_REDO); break;
    case StandardItem::Cut: if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT); break;
    case StandardItem::Copy: if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY); break;
    case StandardItem::Paste: if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE); break;
    case StandardItem::SelectAll:
      if (view) webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL);
      break;
    case StandardItem::Fullscreen:
      if (window != nullptr) {
        GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
        // A window not yet realized has no surface, so it counts as not fullscreen and is made
        // fullscreen.
        const bool full = surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
        full ? gtk_window_unfullscreen(window) : gtk_window_fullscreen(window);
      }
      break;
    case StandardItem::Minimize: if (window != nullptr) gtk_window_iconify(window); break;
    case StandardItem::Zoom:
      if (window != nullptr) gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
      break;
  }
}

// Holds a pointer to the installer's on_command_, so the installer must outlive every action and
// popup item that carries one.
struct CommandContext {
  MenuBarInstaller::CommandHandler* handler;
  std::string id;
};

void run_command(GSimpleAction*, GVariant*, gpointer data) {
  const auto& context = *static_cast<CommandContext*>(data);
  (*context.handler)(context.id);
}

}  // namespace

MenuBarInstaller::MenuBarInstaller(GtkApplication* app, CommandHandler on_command, std::function<void()> on_quit)
    : app_(app), bar_(g_menu_new()), on_command_(std::move(on_command)), on_quit_(std::move(on_quit)) {
  // A GTK 3 window takes the application's menu bar model when it is realized and never looks again,
  // so the model is set now, before any window exists, and install() fills it in place.
  gtk_application_set_menubar(app_, G_MENU_MODEL(bar_.get()));
}

// Each submenu is built as a GMenu of sections, with separators splitting the sections; the result
// replaces bar_'s items only after all submenus are built.
Result<void> MenuBarInstaller::install(const MenuBar& menu_bar) {
  GObjectPtr<GMenu> bar(g_menu_new());
  for (const Submenu& submenu : menu_bar) {
    GObjectPtr<GMenu> items(g_menu_new());
    GObjectPtr<GMenu> section(g_menu_new());
    // A section is appended only if it has items, then a new one starts. Entries A, separator,
    // separator, B therefore give two sections [A] and [B], and leading or trailing separators
    // give none.
    auto close_section = [&] {
      if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0) g_menu_append_section(items.get(), nullptr, G_MENU_MODEL(section.get()));
      section = GObjectPtr<GMenu>(g_menu_new());
    };
    for (const MenuEntry& entry : submenu.entries) {
      if (entry.kind == MenuEntry::Kind::Separator) {
        close_section();
        continue;
      }
      std::string name;
      std::string label;
      std::string accelerator;
      GSimpleAction* action = nullptr;
      if (entry.kind == MenuEntry::Kind::Command) {
        name = action_name(entry.id);
        label = entry.label;
        accelerator = entry.accelerator.empty() ? "" : gtk_accelerator(entry.accelerator);
        // A command action is recreated on every install. Adding it to the map drops any older
        // action of the same name, so a reinstall renews its context and enabled state.
        action = g_simple_action_new(name.c_str(), nullptr);
        auto* context = new CommandContext{&on_command_, entry.id};
        g_signal_connect_data(action, "activate", G_CALLBACK(run_command), context,
                              [](gpointer data, GClosure*) { delete static_cast<CommandContext*>(data); }, GConnectFlags{});
        g_simple_action_set_enabled(action, entry.enabled);
      } else {
        const StandardAction standard = standard_action(entry.standard);
        name = standard.name;
        label = entry.label.empty() ? standard.label : entry.label;
        accelerator = standard.accelerator ? standard.accelerator : "";
        // A standard action is created only once per name. Later installs reuse it, so its about
        // metadata and on_quit stay those of the first install that registered it.
        if (g_action_map_lookup_action(G_ACTION_MAP(app_), name.c_str()) == nullptr) {
          action = g_simple_action_new(name.c_str(), nullptr);
          auto* context = new StandardContext{app_, entry.standard, entry.about.value_or(AboutMetadata{}), on_quit_};
          g_signal_connect_data(action, "activate", G_CALLBACK(run_standard), context,
                                [](gpointer data, GClosure*) { delete static_cast<StandardContext*>(data); }, GConnectFlags{});
        }
      }
      if (action != nullptr) {
        g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action));
        g_object_unref(action);  // the application holds it
      }
      const std::string detailed = "app." + name;
      // Entries without an accelerator leave any accels set earlier for the same action unchanged.
      if (!accelerator.empty()) {
        const char* accels[] = {accelerator.c_str(), nullptr};
        gtk_application_set_accels_for_action(app_, detailed.c_str(), accels);
      }
      g_menu_append(section.get(), label.c_str(), detailed.c_str());
    }
    close_section();
    g_menu_append_submenu(bar.get(), submenu.title.c_str(), G_MENU_MODEL(items.get()));
  }
  // bar_ is refilled in place because windows keep the model set in the constructor.
  // g_menu_item_new_from_model copies each item together with its submenu link.
  g_menu_remove_all(bar_.get());
  const int count = g_menu_model_get_n_items(G_MENU_MODEL(bar.get()));
  for (int i = 0; i < count; ++i) {
    GObjectPtr<GMenuItem> item(g_menu_item_new_from_model(G_MENU_MODEL(bar.get()), i));
    g_menu_append_item(bar_.get(), item.get());
  }
  return success();
}

// Only command entries have "cmd-" actions, so a standard item's id or an id not yet installed
// returns the error.
Result<void> MenuBarInstaller::set_enabled(const std::string& id, bool enabled) {
  GAction* action = g_action_map_lookup_action(G_ACTION_MAP(app_), action_name(id).c_str());
  if (action == nullptr || !G_IS_SIMPLE_ACTION(action)) return Error{"no menu item " + id};
  g_simple_action_set_enabled(G_SIMPLE_ACTION(action), enabled);
  return success();
}

// The popup uses GtkMenuItem widgets rather than actions, so set_enabled does not reach these
// items; their sensitivity is fixed when the menu is built.
GtkWidget* MenuBarInstaller::popup_menu(const Menu& menu) {
  GtkWidget* popup = gtk_menu_new();
  for (const MenuEntry& entry : menu) {
    GtkWidget* item = nullptr;
    if (entry.kind == MenuEntry::Kind::Separator) {
      item = gtk_separator_menu_item_new();
    } else if (entry.kind == MenuEntry::Kind::Command) {
      item = gtk_menu_item_new_with_label(entry.label.c_str());
      gtk_widget_set_sensitive(item, entry.enabled);
      auto* context = new CommandContext{&on_command_, entry.id};
      // The unary + turns the captureless lambda into a plain function pointer for G_CALLBACK.
      g_signal_connect_data(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                              const auto& c = *static_cast<CommandContext*>(data);
                              (*c.handler)(c.id);
                            }),
                            context, [](gpointer data, GClosure*) { delete static_cast<CommandContext*>(data); },
                            GConnectFlags{});
    } else {
      continue;  // the tray menu has no standard items
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(popup), item);
  }
  gtk_widget_show_all(popup);
  return popup;
}

}  // namespace zobrin::platform::gtk
