/*
 * Shows a tray icon over the session D-Bus as a StatusNotifierItem with a dbusmenu menu. create()
 * opens the bus, exports the item object with on_call and on_get as handlers, publishes the menu
 * and registers with the watcher. It then watches the watcher's name so a restarted panel learns
 * of the item again. Impl holds all the state the D-Bus callbacks read; the setters change it and
 * emit signals so panels re-read it. Panel clicks become TrayClick events, and menu activations
 * call on_menu_item with the entry's id.
 */
#include "platform/gtk/status_notifier_item.h"

#include <gio/gio.h>
#include <libdbusmenu-glib/client.h>
#include <libdbusmenu-glib/menuitem.h>
#include <libdbusmenu-glib/server.h>

#include "platform/gtk/gobject_ptr.h"

namespace zobrin::platform::gtk {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/StatusNotifierItem/Menu";
// The widest label the item shows ("12h 34m"), so that panels keep room for it.
constexpr const char* kLabelGuide = "00h 00m";

// The item's interface as panels read it; "XAyatanaLabel" is the property they show as text beside the icon.
constexpr const char* kItemXml = R"XML(<node><interface name='org.kde.StatusNotifierItem'>
 <property name='Category' type='s' access='read'/>
 <property name='Id' type='s' access='read'/>
 <property name='Title' type='s' access='read'/>
 <property name='Status' type='s' access='read'/>
 <property name='WindowId' type='i' access='read'/>
 <property name='IconName' type='s' access='read'/>
 <property name='IconThemePath' type='s' access='read'/>
 <property name='ToolTip' type='(sa(iiay)ss)' access='read'/>
 <property name='ItemIsMenu' type='b' access='read'/>
 <property name='Menu' type='o' access='read'/>
 <property name='XAyatanaLabel' type='s' access='read'/>
 <property name='XAyatanaLabelGuide' type='s' access='read'/>
 <method name='ContextMenu'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>
 <method name='Activate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>
 <method name='SecondaryActivate'><arg name='x' type='i' direction='in'/><arg name='y' type='i' direction='in'/></method>
 <method name='Scroll'><arg name='delta' type='i' direction='in'/><arg name='orientation' type='s' direction='in'/></method>
 <signal name='NewTitle'/>
 <signal name='NewIcon'/>
 <signal name='NewToolTip'/>
 <signal name='NewStatus'><arg name='status' type='s'/></signal>
 <signal name='XAyatanaNewLabel'><arg name='label' type='s'/><arg name='guide' type='s'/></signal>
</interface></node>)XML";

// dbusmenu labels read "_" as a mnemonic marker; "__" shows one underscore.
std::string menu_label(const std::string& text) {
  std::string label;
  for (const char c : text) {
    label += c;
    if (c == '_') label += '_';
  }
  return label;
}

// Points at Impl::on_menu_item, so the menu server, which owns the items, must be destroyed before
// that handler.
struct MenuItemContext {
  const StatusNotifierItem::MenuHandler* handler;
  std::string id;
};

}  // namespace

struct StatusNotifierItem::Impl {
  ClickHandler on_click;
  MenuHandler on_menu_item;
  std::string id;
  std::string tooltip;
  std::string label;
  std::string icon_dir;
  std::string icon_name;
  GObjectPtr<GDBusConnection> bus;
  // Zero means not registered or not watching; the destructor undoes only the nonzero ones.
  guint object_id = 0;
  guint watch_id = 0;
  // Watching a name that is already owned reports it at once. That first report is skipped because
  // create() has already registered, and only later appearances re-register.
  bool watcher_seen = false;
  GObjectPtr<DbusmenuServer> menu_server;

  // Unwatching and unregistering first stop D-Bus callbacks from reaching this Impl while it is
  // being destroyed.
  ~Impl() {
    if (watch_id != 0) g_bus_unwatch_name(watch_id);
    if (object_id != 0) g_dbus_connection_unregister_object(bus.get(), object_id);
    menu_server = GObjectPtr<DbusmenuServer>();  // before on_menu_item, which its items point to
  }

  void emit(const char* signal, GVariant* parameters) const {
    // A null destination broadcasts the signal to every listener on the bus.
    g_dbus_connection_emit_signal(bus.get(), nullptr, kItemPath, "org.kde.StatusNotifierItem", signal, parameters,
                                  nullptr);
  }

  // Asks the watcher to show this item; true when it accepted.
  bool register_with_watcher() const {
    // Blocks for up to 2000 ms. Any error, including no watcher on the bus, gives a null reply and
    // false.
    GVariant* reply = g_dbus_connection_call_sync(bus.get(), kWatcherName, kWatcherPath, kWatcherName,
                                                  "RegisterStatusNotifierItem", g_variant_new("(s)", kItemPath),
                                                  nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (reply == nullptr) return false;
    g_variant_unref(reply);
    return true;
  }

  // Builds a whole new root on every call and swaps it into the server; standard entries are
  // skipped, and the old items go with the old root.
  void set_menu(const Menu& menu) {
    GObjectPtr<DbusmenuMenuitem> root(dbusmenu_menuitem_new());
    for (const MenuEntry& entry : menu) {
      if (entry.kind == MenuEntry::Kind::Standard) continue;  // the tray menu has no standard items
      GObjectPtr<DbusmenuMenuitem> item(dbusmenu_menuitem_new());
      if (entry.kind == MenuEntry::Kind::Separator) {
        dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_TYPE, DBUSMENU_CLIENT_TYPES_SEPARATOR);
      } else {
        dbusmenu_menuitem_property_set(item.get(), DBUSMENU_MENUITEM_PROP_LABEL, menu_label(entry.label).c_str());
        dbusmenu_menuitem_property_set_bool(item.get(), DBUSMENU_MENUITEM_PROP_ENABLED, entry.enabled ? TRUE : FALSE);
        g_signal_connect_data(item.get(), DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                              G_CALLBACK(+[](DbusmenuMenuitem*, guint, gpointer data) {
                                const auto& context = *static_cast<MenuItemContext*>(data);
                                (*context.handler)(context.id);
                              }),
                              new MenuItemContext{&on_menu_item, entry.id},
                              [](gpointer data, GClosure*) { delete static_cast<MenuItemContext*>(data); }, GConnectFlags{});
      }
      dbusmenu_menuitem_child_append(root.get(), item.get());
    }
    dbusmenu_server_set_root(menu_server.get(), root.get());
  }

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                      GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    const std::string name = method;
    // The reply is sent before the handler runs, so the panel is not kept waiting. The x and y
    // arguments are ignored, and Scroll is acknowledged but does nothing.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (name == "Activate") {
      self->on_click(TrayClick{TrayClick::Button::Primary, TrayClick::State::Released});
    } else if (name == "SecondaryActivate") {
      self->on_click(TrayClick{TrayClick::Button::Middle, TrayClick::State::Released});
    } else if (name == "ContextMenu") {
      // The panel opens the exported menu itself.
      self->on_click(TrayClick{TrayClick::Button::Secondary, TrayClick::State::Released});
    }
  }

  static GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
                          gpointer data) {
    // Reads the current Impl fields, so after a setter changes them the next property read returns
    // the new value; an unknown property yields nullptr.
    const auto* self = static_cast<const Impl*>(data);
    const std::string name = property;
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(self->id.c_str());
    if (name == "Title") return g_variant_new_string(self->tooltip.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    if (name == "IconName") return g_variant_new_string(self->icon_name.c_str());
    if (name == "IconThemePath") return g_variant_new_string(self->icon_dir.c_str());
    if (name == "ToolTip") {
      // Fields are icon name, icon pixmaps, title and description; only the title carries text,
      // and the pixmap array is empty.
      return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                           self->tooltip.c_str(), "");
    }
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    if (name == "XAyatanaLabel") return g_variant_new_string(self->label.c_str());
    if (name == "XAyatanaLabelGuide") return g_variant_new_string(kLabelGuide);
    return nullptr;
  }

  // A watcher that comes back (a panel restarted) learns of the item again.
  static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    if (self->watcher_seen) self->register_with_watcher();
    self->watcher_seen = true;
  }
};

std::unique_ptr<StatusNotifierItem> StatusNotifierItem::create(const TrayConfig& config, const std::string& icon_dir,
                                                               const std::string& icon_name, ClickHandler on_click,
                                                               MenuHandler on_menu_item) {
  auto impl = std::make_unique<Impl>();
  impl->on_click = std::move(on_click);
  impl->on_menu_item = std::move(on_menu_item);
  impl->id = "zobrin-" + config.id;
  impl->tooltip = config.tooltip;
  impl->icon_dir = icon_dir;
  impl->icon_name = icon_name;
  impl->bus = GObjectPtr<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!impl->bus) return nullptr;

  // Parsed once and shared, along with kVtable, by every item the process creates.
  static GDBusNodeInfo* const kInfo = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  static const GDBusInterfaceVTable kVtable{&Impl::on_call, &Impl::on_get, nullptr, {}};
  // impl.get() stays valid as user data because the Impl object itself moves into the
  // StatusNotifierItem, not a copy of it.
  impl->object_id =
      g_dbus_connection_register_object(impl->bus.get(), kItemPath, kInfo->interfaces[0], &kVtable, impl.get(), nullptr, nullptr);
  if (impl->object_id == 0) return nullptr;
  impl->menu_server = GObjectPtr<DbusmenuServer>(dbusmenu_server_new(kMenuPath));
  impl->set_menu(config.menu);
  // On any failure create() returns nullptr, and the Impl destructor undoes whatever was
  // registered so far.
  if (!impl->register_with_watcher()) return nullptr;
  impl->watch_id = g_bus_watch_name_on_connection(impl->bus.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                  &Impl::on_watcher_appeared, nullptr, impl.get(), nullptr);
  return std::unique_ptr<StatusNotifierItem>(new StatusNotifierItem(std::move(impl)));
}

StatusNotifierItem::StatusNotifierItem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::set_label(const std::string& label) {
  // An unchanged label emits nothing.
  if (impl_->label == label) return;
  impl_->label = label;
  impl_->emit("XAyatanaNewLabel", g_variant_new("(ss)", label.c_str(), kLabelGuide));
}

void StatusNotifierItem::set_tooltip(const std::string& tooltip) {
  if (impl_->tooltip == tooltip) return;
  impl_->tooltip = tooltip;
  // Title and ToolTip are both read from tooltip, so both change signals are sent.
  impl_->emit("NewTitle", nullptr);
  impl_->emit("NewToolTip", nullptr);
}

void StatusNotifierItem::set_menu(const Menu& menu) { impl_->set_menu(menu); }

}  // namespace zobrin::platform::gtk
