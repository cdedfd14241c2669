// zobrin_desktop_probe: the real shell (same assembly, GTK backend) showing a fixture page that checks
// the bridge and reports through a test-only "probe" facility. Each report is one JSON line on
// standard output: {"step": …, "value": …}. Used by the desktop tests only; never installed.
#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <string>

#include "lib/context.h"
#include "lib/permissions.h"
#include "lib/shell.h"
#include "platform/gtk/gtk_backend.h"

namespace zobrin::probe {
const AssetTable& probe_assets();
}

namespace {

using zobrin::platform::App;
using zobrin::platform::Invocation;
using zobrin::platform::Json;

// The menu bar as the main window really shows it: the GtkMenuBar inside the window, its titles and
// the labels of each submenu's items, and its height. Read from the widgets, not from the menu data.
GtkWidget* find_menu_bar(GtkWidget* widget) {
  if (GTK_IS_MENU_BAR(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto* result = static_cast<GtkWidget**>(data);
        if (*result == nullptr) *result = find_menu_bar(child);
      },
      &found);
  return found;
}

Json menu_labels(GtkWidget* menu_shell) {
  Json labels = Json::array();
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu_shell));
  for (GList* child = children; child != nullptr; child = child->next) {
    auto* item = GTK_WIDGET(child->data);
    if (GTK_IS_SEPARATOR_MENU_ITEM(item) || !GTK_IS_MENU_ITEM(item)) continue;
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
    labels.push_back(label != nullptr ? label : "");
  }
  g_list_free(children);
  return labels;
}

Json main_window_menu_bar() {
  Json result = {{"shown", false}};
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* entry = toplevels; entry != nullptr; entry = entry->next) {
    auto* window = GTK_WINDOW(entry->data);
    if (!GTK_IS_APPLICATION_WINDOW(window) || g_strcmp0(gtk_window_get_title(window), "Zobrin") != 0) continue;
    GtkWidget* bar = find_menu_bar(GTK_WIDGET(window));
    if (bar == nullptr) break;
    GtkAllocation allocation;
    gtk_widget_get_allocation(bar, &allocation);
    Json submenus = Json::array();
    GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
    for (GList* item = items; item != nullptr; item = item->next) {
      GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item->data));
      const char* title = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
      submenus.push_back({{"title", title != nullptr ? title : ""},
                          {"items", submenu != nullptr ? menu_labels(submenu) : Json::array()}});
    }
    g_list_free(items);
    result = {{"shown", gtk_widget_get_mapped(bar) != FALSE}, {"height", allocation.height}, {"submenus", submenus}};
    break;
  }
  g_list_free(toplevels);
  return result;
}

// The logo a new About panel shows (the application's icon unless one is given): its size, or null.
Json about_logo() {
  GtkWidget* dialog = gtk_about_dialog_new();
  GdkPixbuf* logo = gtk_about_dialog_get_logo(GTK_ABOUT_DIALOG(dialog));
  Json result = logo != nullptr ? Json{{"width", gdk_pixbuf_get_width(logo)}, {"height", gdk_pixbuf_get_height(logo)}} : Json();
  gtk_widget_destroy(dialog);
  return result;
}

// The keyboard shortcuts bound to an application action, e.g. "app.std-hide".
Json accelerators(const std::string& action) {
  Json result = Json::array();
  auto* app = GTK_APPLICATION(g_application_get_default());
  if (app == nullptr) return result;
  gchar** accels = gtk_application_get_accels_for_action(app, action.c_str());
  for (gchar** accel = accels; accel != nullptr && *accel != nullptr; ++accel) result.push_back(*accel);
  g_strfreev(accels);
  return result;
}

zobrin::platform::Facility probe_facility() {
  return zobrin::platform::make_facility("probe", nullptr, [](const App&, Invocation& call) {
    if (call.command == "report") {
      const Json line{{"step", call.args.value("step", "")}, {"value", call.args.value("value", Json())}};
      std::printf("%s\n", line.dump().c_str());
      std::fflush(stdout);
      call.responder.resolve(nullptr);
      return true;
    }
    if (call.command == "menu_bar") {
      call.responder.resolve(main_window_menu_bar());
      return true;
    }
    if (call.command == "about_logo") {
      call.responder.resolve(about_logo());
      return true;
    }
    if (call.command == "accelerators") {
      call.responder.resolve(accelerators(call.args.value("action", "")));
      return true;
    }
    return false;
  });
}

}  // namespace

int main() {
  // The application id differs from the real one so that both may run in one session.
  auto backend = zobrin::platform::gtk::make_backend();
  auto builder = zobrin::assemble();
  builder.facility(probe_facility());
  auto context = zobrin::context::make(zobrin::probe::probe_assets());
  if (!context) return 101;
  auto ctx = std::move(context).value();
  ctx.app_id = "com.zobrin.app.probe";
  // The probe's own facility is granted to the main window on top of the real table.
  auto refuse = ctx.policy.refuse;
  ctx.policy.refuse = [refuse](const zobrin::platform::InvokeRequest& request) -> std::optional<std::string> {
    if (request.command.starts_with("plugin:probe|") && request.window_label == "main" &&
        request.origin == "zobrin-app://localhost") {
      return std::nullopt;
    }
    return refuse(request);
  };
  auto app = std::move(builder).build(std::move(ctx), std::move(backend));
  if (!app) {
    std::fprintf(stderr, "probe: %s\n", app.error().message.c_str());
    return 1;
  }
  auto status = app.value().run();
  return status ? status.value() : 1;
}
