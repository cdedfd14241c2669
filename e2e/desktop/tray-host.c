// A minimal tray host for the desktop journey: it plays the desktop's StatusNotifierWatcher on the session bus
// (so the shell's StatusNotifierItem registers with it, as on a real Linux desktop) and reads or clicks the
// registered item's menu the way a panel does.
//
//   tray-host serve                      owns org.kde.StatusNotifierWatcher; prints one line per registration:
//                                        "registered <bus name> <object path>"
//   tray-host show <bus name> <path>     prints the item as JSON: its label, title, status and menu entries
//   tray-host click <bus name> <path> <menu entry label>
//                                        clicks the top-level menu entry with exactly that label, as a panel does
//   tray-host activate <bus name> <path> a primary click on the icon, as a panel sends it (unless the item says it
//                                        is only a menu, which the panel then opens instead: exit status 3)
#include <gio/gio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Introspection data for the watcher object: two register methods, three read-only properties and
// three signals. serve passes only the node's first interface to the bus.
static const char kWatcherXml[] =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    " <method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    " <method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
    " <property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    " <property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    " <property name='ProtocolVersion' type='i' access='read'/>"
    " <signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    " <signal name='StatusNotifierItemUnregistered'><arg type='s'/></signal>"
    " <signal name='StatusNotifierHostRegistered'/>"
    "</interface></node>";

// Created in serve before the watcher object is exported, so the callbacks always find it. The
// array owns each entry and frees it with g_free. A repeated registration is appended again, so
// the same entry can appear twice.
static GPtrArray* items;  // "<bus name><object path>" strings

// Answers method calls on the exported watcher. The path and data arguments go unused because only
// one object is registered, with no user data.
static void watcher_call(GDBusConnection* connection, const gchar* sender, const gchar* path, const gchar* interface,
                         const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                         gpointer data) {
  (void)path;
  (void)data;
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* arg = NULL;
    // "(&s)" borrows the string from parameters, so arg is valid only during this call; the
    // concatenated entry is the copy that lasts.
    g_variant_get(parameters, "(&s)", &arg);
    // Items register either their object path (the bus name is the caller) or their bus name.
    const gchar* service = arg[0] == '/' ? sender : arg;
    // Example: sender ":1.7" passing "/Item" gives the entry ":1.7/Item". Passing
    // "org.example.App" gives "org.example.App/StatusNotifierItem", the fixed path used for
    // name-only registrations.
    const gchar* object = arg[0] == '/' ? arg : "/StatusNotifierItem";
    gchar* entry = g_strconcat(service, object, NULL);
    g_ptr_array_add(items, entry);
    // The printed line puts a space between name and path, while the stored entry joins them.
    // Flushing shows each line at once to a reader on a pipe, where stdout would otherwise be
    // buffered.
    printf("registered %s %s\n", service, object);
    fflush(stdout);
    // The empty reply goes out before the Registered signal. The signal carries the joined entry
    // and has no destination, so it is broadcast.
    g_dbus_method_invocation_return_value(invocation, NULL);
    g_dbus_connection_emit_signal(connection, NULL, "/StatusNotifierWatcher", interface,
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", entry), NULL);
    return;
  }
  // Host registrations are accepted with an empty reply and nothing is recorded.
  if (g_strcmp0(method, "RegisterStatusNotifierHost") == 0) {
    g_dbus_method_invocation_return_value(invocation, NULL);
    return;
  }
  // Any other method gets the standard UnknownMethod error, with the method name as its message.
  g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
}

// Builds each property value afresh from the current state on every read.
static GVariant* watcher_property(GDBusConnection* connection, const gchar* sender, const gchar* path,
                                  const gchar* interface, const gchar* name, GError** error, gpointer data) {
  (void)connection;
  (void)sender;
  (void)path;
  (void)interface;
  (void)error;
  (void)data;
  if (g_strcmp0(name, "RegisteredStatusNotifierItems") == 0) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    // Entries come out in registration order and in joined form, e.g. [":1.7/Item"].
    for (guint i = 0; i < items->len; ++i) g_variant_builder_add(&builder, "s", (const char*)items->pdata[i]);
    return g_variant_builder_end(&builder);
  }
  // Reported as true because serve itself owns a host name before it announces ready.
  if (g_strcmp0(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  if (g_strcmp0(name, "ProtocolVersion") == 0) return g_variant_new_int32(0);
  return NULL;
}

// Connects to the session bus, exports the watcher object, then claims the watcher name and a host
// name, in that order. Returns 1 if any step fails. Otherwise it blocks in the main loop, and
// nothing here quits that loop, so the process serves until it is stopped.
static int serve(void) {
  GError* error = NULL;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (!bus) {
    fprintf(stderr, "tray-host: no session bus: %s\n", error->message);
    return 1;
  }
  items = g_ptr_array_new_with_free_func(g_free);
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kWatcherXml, &error);
  // The vtable has no setter, matching the read-only properties; the trailing zero fills the
  // padding.
  static const GDBusInterfaceVTable vtable = {watcher_call, watcher_property, NULL, {0}};
  if (!g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0], &vtable, NULL, NULL,
                                         &error)) {
    fprintf(stderr, "tray-host: %s\n", error->message);
    return 1;
  }
  // Own the names synchronously so that the caller knows the host is up when "ready" is printed.
  const char* names[2] = {"org.kde.StatusNotifierWatcher", NULL};
  // The process id makes the host name unique per process, e.g. org.kde.StatusNotifierHost-4242.
  gchar* host = g_strdup_printf("org.kde.StatusNotifierHost-%d", (int)getpid());
  names[1] = host;
  for (int i = 0; i < 2; ++i) {
    // With the do-not-queue flag, the request fails at once if another connection holds the name,
    // instead of waiting in line for it.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", names[i], 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        NULL, &error);
    guint32 result = 0;
    if (reply) g_variant_get(reply, "(u)", &result);
    // Reply code 1 from RequestName means this connection became the primary owner. Any other
    // code, or a failed call, ends serve with status 1.
    if (!reply || result != 1) {
      fprintf(stderr, "tray-host: could not own %s\n", names[i]);
      return 1;
    }
    g_variant_unref(reply);
  }
  printf("ready\n");
  fflush(stdout);
  // Exported objects are served from the default main context, so this loop must run for method
  // calls and property reads to be answered.
  GMainLoop* loop = g_main_loop_new(NULL, FALSE);
  g_main_loop_run(loop);
  return 0;
}

static void print_json_string(const char* text) {
  putchar('"');
  for (const unsigned char* c = (const unsigned char*)(text ? text : ""); *c; ++c) {
    if (*c == '"' || *c == '\\') {
      printf("\\%c", *c);
    } else if (*c < 0x20) {
      printf("\\u%04x", *c);
    } else {
      putchar(*c);
    }
  }
  putchar('"');
}

// Makes a synchronous call with a 5-second timeout; a NULL reply_type accepts any reply signature.
// On failure it prints "interface.method failed" with the error to stderr and returns NULL.
// Otherwise the caller owns the reply.
static GVariant* call(GDBusConnection* bus, const char* service, const char* path, const char* interface,
                      const char* method, GVariant* parameters, const char* reply_type) {
  GError* error = NULL;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, service, path, interface, method, parameters,
                                  reply_type ? G_VARIANT_TYPE(reply_type) : NULL, G_DBUS_CALL_FLAGS_NONE, 5000, NULL,
                                  &error);
  if (!reply) {
    fprintf(stderr, "tray-host: %s.%s failed: %s\n", interface, method, error->message);
    g_error_free(error);
  }
  return reply;
}

// Tries type s, then o, because Menu is published as an object path. The result points into
// properties and lives only as long as it does. An absent value, or one of another type, gives
// NULL.
static const char* string_property(GVariant* properties, const char* name) {
  const char* value = NULL;
  if (!g_variant_lookup(properties, name, "&s", &value)) {
    if (!g_variant_lookup(properties, name, "&o", &value)) value = NULL;
  }
  return value;
}

// The menu's top-level entries: (id, properties) pairs, in order.
static GVariant* menu_layout(GDBusConnection* bus, const char* service, const char* menu_path) {
  // AboutToShow on the root id 0 comes first, as a panel sends it before opening the menu. Its
  // result is not needed, and a failure only prints to stderr.
  GVariant* ignored = call(bus, service, menu_path, "com.canonical.dbusmenu", "AboutToShow", g_variant_new("(i)", 0),
                           NULL);
  if (ignored) g_variant_unref(ignored);
  const char* none[] = {NULL};
  // GetLayout from parent 0 with depth 1 returns only the top-level entries, and the empty name
  // list asks for all their properties. The reply is (revision, (id, properties, children)), with
  // each child boxed in a variant.
  return call(bus, service, menu_path, "com.canonical.dbusmenu", "GetLayout",
              g_variant_new("(ii^as)", 0, 1, none), "(u(ia{sv}av))");
}

// Fetches every StatusNotifierItem property in one GetAll call and returns the inner a{sv}, owned
// by the caller. Returns NULL if the call failed.
static GVariant* item_properties(GDBusConnection* bus, const char* service, const char* path) {
  GVariant* reply = call(bus, service, path, "org.freedesktop.DBus.Properties", "GetAll",
                         g_variant_new("(s)", "org.kde.StatusNotifierItem"), "(a{sv})");
  if (!reply) return NULL;
  GVariant* properties = g_variant_get_child_value(reply, 0);
  g_variant_unref(reply);
  return properties;
}

// Exits with status 1 when the bus or the properties are unavailable. It also exits 1 when the
// menu cannot be read, but the JSON is still printed then, with an empty menu list.
static int show(const char* service, const char* path) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
  if (!bus) return 1;
  GVariant* properties = item_properties(bus, service, path);
  if (!properties) return 1;
  printf("{\"label\":");
  print_json_string(string_property(properties, "XAyatanaLabel"));
  printf(",\"title\":");
  print_json_string(string_property(properties, "Title"));
  printf(",\"id\":");
  print_json_string(string_property(properties, "Id"));
  printf(",\"status\":");
  print_json_string(string_property(properties, "Status"));
  printf(",\"menu\":[");
  // Without a Menu property there is no layout, and the menu list stays empty.
  const char* menu_path = string_property(properties, "Menu");
  GVariant* layout = menu_path ? menu_layout(bus, service, menu_path) : NULL;
  if (layout) {
    // Child 1 of the reply is the root entry, and the root's child 2 is the array of boxed
    // children.
    GVariant* root = g_variant_get_child_value(layout, 1);
    GVariant* children = g_variant_get_child_value(root, 2);
    for (gsize i = 0; i < g_variant_n_children(children); ++i) {
      GVariant* boxed = g_variant_get_child_value(children, i);
      GVariant* child = g_variant_get_variant(boxed);
      gint32 id = 0;
      GVariant* props = NULL;
      g_variant_get_child(child, 0, "i", &id);
      props = g_variant_get_child_value(child, 1);
      const char* label = NULL;
      const char* type = NULL;
      // When enabled or visible is absent it stays true, and an absent type prints as "standard".
      // So an entry carrying only a label prints as enabled, visible and standard.
      gboolean enabled = TRUE;
      gboolean visible = TRUE;
      g_variant_lookup(props, "label", "&s", &label);
      g_variant_lookup(props, "type", "&s", &type);
      g_variant_lookup(props, "enabled", "b", &enabled);
      g_variant_lookup(props, "visible", "b", &visible);
      // A comma goes before every entry except the first, giving [{...},{...}].
      printf("%s{\"id\":%d,\"type\":", i ? "," : "", id);
      print_json_string(type ? type : "standard");
      printf(",\"label\":");
      print_json_string(label);
      printf(",\"enabled\":%s,\"visible\":%s}", enabled ? "true" : "false", visible ? "true" : "false");
      g_variant_unref(props);
      g_variant_unref(child);
      g_variant_unref(boxed);
    }
    g_variant_unref(children);
    g_variant_unref(root);
    g_variant_unref(layout);
  }
  printf("]}\n");
  return layout ? 0 : 1;
}

// Clicks the first top-level entry whose label equals wanted byte for byte; entries without a
// label are skipped. Exits 0 after printing "clicked <id>", 1 when the bus, menu or Event call
// fails, and 2 when no entry matches.
static int click(const char* service, const char* path, const char* wanted) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
  if (!bus) return 1;
  GVariant* properties = item_properties(bus, service, path);
  const char* menu_path = properties ? string_property(properties, "Menu") : NULL;
  GVariant* layout = menu_path ? menu_layout(bus, service, menu_path) : NULL;
  if (!layout) return 1;
  GVariant* root = g_variant_get_child_value(layout, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* child = g_variant_get_variant(g_variant_get_child_value(children, i));
    gint32 id = 0;
    g_variant_get_child(child, 0, "i", &id);
    GVariant* props = g_variant_get_child_value(child, 1);
    const char* label = NULL;
    g_variant_lookup(props, "label", "&s", &label);
    if (label && strcmp(label, wanted) == 0) {
      // The Event carries the entry id, the event name "clicked", an int32 0 as data and timestamp
      // 0.
      GVariant* reply = call(bus, service, menu_path, "com.canonical.dbusmenu", "Event",
                             g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), NULL);
      if (!reply) return 1;
      g_variant_unref(reply);
      printf("clicked %d\n", id);
      return 0;
    }
  }
  fprintf(stderr, "tray-host: no menu entry labelled %s\n", wanted);
  return 2;
}

// Sends a primary click unless the item's ItemIsMenu is true, in which case it exits 3 without
// calling the item. An absent ItemIsMenu counts as false. Exits 1 on a bus or call failure, and 0
// after printing "activated".
static int activate(const char* service, const char* path) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
  if (!bus) return 1;
  GVariant* properties = item_properties(bus, service, path);
  if (!properties) return 1;
  gboolean only_menu = FALSE;
  g_variant_lookup(properties, "ItemIsMenu", "b", &only_menu);
  if (only_menu) {
    fprintf(stderr, "tray-host: the item is only a menu; a panel opens its menu on a primary click\n");
    return 3;
  }
  // Activate takes screen coordinates; both are sent as 0.
  GVariant* reply = call(bus, service, path, "org.kde.StatusNotifierItem", "Activate", g_variant_new("(ii)", 0, 0), NULL);
  if (!reply) return 1;
  g_variant_unref(reply);
  printf("activated\n");
  return 0;
}

// Dispatches on the verb together with the exact argument count. Any other combination prints
// usage and exits with status 64.
int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "serve") == 0) return serve();
  if (argc == 4 && strcmp(argv[1], "show") == 0) return show(argv[2], argv[3]);
  if (argc == 5 && strcmp(argv[1], "click") == 0) return click(argv[2], argv[3], argv[4]);
  if (argc == 4 && strcmp(argv[1], "activate") == 0) return activate(argv[2], argv[3]);
  fprintf(stderr, "usage: tray-host serve | show NAME PATH | click NAME PATH LABEL | activate NAME PATH\n");
  return 64;
}
