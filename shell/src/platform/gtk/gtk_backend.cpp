// The GTK 3 + WebKitGTK 4.1 backend: a GtkApplication with one GtkApplicationWindow and one
// WebKitWebView per window, all web views sharing one web context that serves the application's own
// content from a custom URI scheme (registered secure and CORS-enabled, so pages have the origin
// "<scheme>://localhost").
//
// Threads: everything here runs on the main thread except dispatch() and exit(), which post to it.
#include "platform/gtk/gtk_backend.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <random>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/bridge.h"
#include "platform/gtk/compat.h"
#include "platform/gtk/desktop_features.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/screen.h"
#include "platform/gtk/window_frame.h"
#include "platform/origin.h"
#include "platform/text.h"

namespace zobrin::platform::gtk {

namespace {

// The detail of the "script-message-with-reply-received" signal and the name under
// window.webkit.messageHandlers must both match this name; create_window registers and connects
// with it.
constexpr const char* kMessageHandler = "zobrin";
// A launcher's desktop action starts the program with this option; a running instance receives the
// item through the application action of the same name.
constexpr std::string_view kMenuItemOption = "--menu-item=";
// The same name serves both the action registered on the running application in on_startup and the
// action a second launch activates remotely in run; the parameter is the text after
// kMenuItemOption.
constexpr const char* kMenuItemAction = "menu-item";
// The bridge's transport: the reply Promise of WebKit's script message handler, captured when the
// bridge is installed, before any page script could replace window.webkit. WebKit offers the handler
// to every frame and does not say which one posted, so each message carries the window's token, which
// only the bridge in the top frame holds: a frame inside the page (a sandboxed srcdoc one, say) cannot
// call the shell.
std::string transport(const std::string& token) {
  // The token is pasted between double quotes with no escaping. That holds only because
  // random_token yields hex digits alone, so it can never end the string literal early.
  return "(function (handler, token) { return function (message) { return handler.postMessage("
         "{ token: token, command: message.command, args: message.args }); }; })"
         "(window.webkit.messageHandlers.zobrin, \"" + token + "\")";
}

// Builds 32 lowercase hex characters: four draws, each printed as eight zero-padded hex digits.
// For example, a draw of 0x1a2b gives "00001a2b".
std::string random_token() {
  std::random_device random;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // part has room for eight digits and the terminating NUL; snprintf's bound keeps the write
    // inside it.
    std::snprintf(part, sizeof part, "%08x", random());
    token += part;
  }
  return token;
}

// WebKit's web process sandbox needs bubblewrap and xdg-dbus-proxy, and a system that lets bubblewrap
// make its namespaces (some containers do not): without them the pages would not load at all.
bool web_process_sandbox_usable() {
  // Both programs are searched on PATH; a missing one yields null and the sandbox is reported
  // unusable without trying anything.
  GCharPtr bwrap(g_find_program_in_path("bwrap"));
  GCharPtr proxy(g_find_program_in_path("xdg-dbus-proxy"));
  if (!bwrap || !proxy) return false;
  // A trial run: bubblewrap binds the root read-only, mounts /dev, unshares every namespace and
  // runs "true". Exit status 0 shows the namespaces can be created here.
  const gchar* argv[] = {bwrap.get(), "--ro-bind", "/", "/", "--dev", "/dev", "--unshare-all", "true", nullptr};
  // Starts non-zero so the result cannot read as success unless the child really exited with
  // status 0.
  gint status = 1;
  const gboolean ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                                    static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                                    nullptr, nullptr, nullptr, nullptr, &status, nullptr);
  // Both conditions are needed: ran is FALSE when the spawn itself failed, and the status check
  // rejects a bubblewrap that started but exited with an error.
  return ran && g_spawn_check_wait_status(status, nullptr);
}

// WebKit's boxed (not GObject) types.
struct ReplyDeleter {
  // Pairs with webkit_script_message_reply_ref in on_message, so every shared_ptr copy of a reply
  // releases its reference exactly once.
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
struct UserScriptDeleter {
  // The content manager takes what it needs in add_page_script, so the local reference can be
  // dropped right after adding.
  void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
};
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptDeleter>;

// Returns an empty string when the property is absent or not a JavaScript string. A message
// without a token therefore compares as "" and never matches a 32-character window token.
std::string js_string_property(JSCValue* object, const char* name) {
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
  if (!value || !jsc_value_is_string(value.get())) return {};
  GCharPtr text(jsc_value_to_string(value.get()));
  return text ? std::string(text.get()) : std::string();
}

// Declared early because WindowRecord points back to its backend, and the signal handlers reach
// the host through that pointer.
class GtkBackend;

// One window and its web view. Owned by GtkBackend; GTK owns the widgets, this holds a reference.
struct WindowRecord {
  // Signal callbacks receive only the record as user data; this pointer is how they reach host_
  // and windows_.
  GtkBackend* backend = nullptr;
  // Also the key in GtkBackend::windows_; on_destroy copies it before the record is freed.
  std::string label;
  GObjectPtr<GtkWindow> window;
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<WebKitUserContentManager> content;
  std::string token;  // held by the top frame's bridge; messages without it are refused
  // Ids of the three window signals, disconnected one by one. Handlers on the view and content
  // manager are disconnected by data pointer instead (see disconnect).
  std::vector<gulong> window_handlers;
  bool resizable = true;  // as configured; reported by window_state
  bool maximizable = true;
  bool minimizable = true;
};

// Every GTK and WebKit callback here is a static member that gets the backend or a WindowRecord as
// user data. Records and the backend must therefore stay alive as long as their handlers stay
// connected.
class GtkBackend final : public Backend {
 public:
  GtkBackend() = default;
  // Handlers are disconnected before any widget is destroyed. Otherwise gtk_widget_destroy would
  // run on_destroy, which extracts records from windows_ while this loop is walking it.
  ~GtkBackend() override {
    for (auto& [label, record] : windows_) disconnect(*record);
    for (auto& [label, record] : windows_) {
      if (record->window) gtk_widget_destroy(GTK_WIDGET(record->window.get()));
    }
  }

  // ---- Event loop and threads ----

  Result<void> init(BackendHost& host, const BackendOptions& options) override {
    // Checked up front because the scheme is registered on the web context in on_startup, and
    // every page origin is built from it.
    if (options.scheme.empty()) return Error{"no content scheme"};
    if (!g_application_id_is_valid(options.app_id.c_str())) return Error{"invalid application id " + options.app_id};
    // host_ is set before the application exists, and every later callback dereferences it.
    host_ = &host;
    options_ = options;
    // The program name is set from the application id before GTK creates anything that reads it.
    g_set_prgname(options.app_id.c_str());
    g_set_application_name(options.product_name.c_str());
    // G_APPLICATION_HANDLES_OPEN makes GApplication deliver address arguments through "open"
    // (on_open) rather than "activate".
    app_ = GObjectPtr<GtkApplication>(gtk_application_new(
        options.app_id.c_str(), static_cast<GApplicationFlags>(compat::kDefaultApplicationFlags | G_APPLICATION_HANDLES_OPEN)));
    // Each handler gets this backend as data, so the backend must outlive app_. It does, because
    // app_ is one of its members.
    g_signal_connect(app_.get(), "startup", G_CALLBACK(&GtkBackend::on_startup), this);
    g_signal_connect(app_.get(), "activate", G_CALLBACK(&GtkBackend::on_activate), this);
    g_signal_connect(app_.get(), "open", G_CALLBACK(&GtkBackend::on_open), this);
    remember_program_path();
    return success();
  }

  Result<int> run() override {
    // Overwrites the value taken at construction: dispatch, exit and is_main_thread treat the
    // thread that runs the loop as the main one.
    main_thread_ = std::this_thread::get_id();
    // The system starts the program with the address to open (desktop entry "%u"); GApplication hands
    // it to the running instance when there is one.
    std::vector<std::string> arguments = command_line();
    // Removes the option from arguments, so g_application_run below never parses it.
    std::optional<std::string> menu_item = take_menu_item(arguments);
    if (menu_item) {
      // A plain GApplication asks the running instance, if there is one; otherwise this launch becomes
      // the shell and runs the item once it is up.
      GObjectPtr<GApplication> launcher(g_application_new(options_.app_id.c_str(), compat::kDefaultApplicationFlags));
      // Registering succeeds for both the first and a later instance; is_remote is true only when
      // another process already owns the id. The item is then forwarded and this process ends.
      if (g_application_register(launcher.get(), nullptr, nullptr) && g_application_get_is_remote(launcher.get())) {
        g_action_group_activate_action(G_ACTION_GROUP(launcher.get()), kMenuItemAction,
                                       g_variant_new_string(menu_item->c_str()));
        if (GDBusConnection* bus = g_application_get_dbus_connection(launcher.get())) {
          // Flushed before returning, so the activation message leaves the bus connection before
          // this process exits.
          g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        }
        return 0;
      }
      // No running instance: this launch keeps the item and become_ready hands it to the host once
      // the shell is up.
      pending_menu_item_ = std::move(menu_item);
    }
    // A session that ends, or a terminal's Ctrl+C, quits as the Quit item does: everything is freed.
    std::vector<guint> signal_sources;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      // Each source calls on_quit_signal on the main loop rather than in signal context, so exit()
      // can take the mutex and post work normally.
      signal_sources.push_back(g_unix_signal_add(signal, &GtkBackend::on_quit_signal, this));
    }
    std::vector<char*> argv;
    // The pointers point into arguments, which outlives g_application_run below.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Blocks until the application quits; startup, activate and open all fire from inside this
    // call.
    const int status = g_application_run(G_APPLICATION(app_.get()), static_cast<int>(arguments.size()), argv.data());
    // Removed once the loop has returned, so a late signal no longer calls into a backend that is
    // winding down.
    for (const guint source : signal_sources) g_source_remove(source);
    std::lock_guard lock(mutex_);
    // A status passed to exit() takes precedence over GApplication's own return value.
    return exit_status_.value_or(status);
  }

  void exit(int status) override {
    {
      std::lock_guard lock(mutex_);
      // Only the first status is kept. For example, exit(3) followed by a signal's exit(0) still
      // makes run return 3.
      if (!exit_status_) exit_status_ = status;
    }
    dispatch([this] {
      // Releases the hold taken in on_startup exactly once. held_ is only touched here and in
      // on_startup, both on the main thread.
      if (held_) {
        g_application_release(G_APPLICATION(app_.get()));
        held_ = false;
      }
      g_application_quit(G_APPLICATION(app_.get()));
    });
  }

  // One idle source drains the queue: tasks run on the main thread in posting order.
  void dispatch(std::function<void()> task) override {
    bool schedule = false;
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      // Only the first post since the last drain schedules an idle source. Three posts before it
      // runs give one source and three tasks, run in order.
      schedule = !drain_scheduled_;
      drain_scheduled_ = true;
    }
    // The idle source is added outside the lock; drain takes the same mutex when it starts.
    if (schedule) g_idle_add_full(G_PRIORITY_DEFAULT, &GtkBackend::drain, this, nullptr);
  }

  // Before run() this compares against the constructing thread.
  bool is_main_thread() const override { return std::this_thread::get_id() == main_thread_; }

  // The timer thread ends first (its tasks may post here), then queued work and the tray go: the
  // tray's icon folder is removed with it.
  void shutdown() override {
    // The base class stops first (see the comment above), so nothing new is queued while the queue
    // is emptied below.
    Backend::shutdown();
    // The queued tasks are destroyed when this local goes out of scope, after the lock is
    // released. Captured state whose destruction posts work will not try to take the mutex again.
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(tasks_);
    }
    // Destroys every tray icon and, with it, its icon folder.
    trays_.clear();
  }

  // ---- Windows ----

  Result<void> create_window(const WindowConfig& config) override {
    // web_context_ is made in on_startup, so windows can only be created once the application has
    // started inside run().
    if (!web_context_) return Error{"the event loop is not ready"};
    // Labels are unique; a duplicate is refused before anything is allocated.
    if (windows_.contains(config.label)) return Error{"window " + config.label + " exists"};

    auto record = std::make_unique<WindowRecord>();
    record->backend = this;
    record->label = config.label;
    // Each window has its own content manager, so its bridge script, its token and its message
    // handler stay apart from every other window's.
    record->content = GObjectPtr<WebKitUserContentManager>(webkit_user_content_manager_new());
    record->token = random_token();
    // The bridge script is added before the configured page scripts, with this window's fresh
    // token built into its transport.
    add_page_script(record->content.get(), bridge_script(config.label, transport(record->token)));
    for (const auto& page_script : config.page_scripts) add_page_script(record->content.get(), page_script);
    // When the display cannot show transparency, a page script makes the frame opaque instead.
    if (config.transparent && !can_see_through()) {
      add_page_script(record->content.get(), std::string(opaque_frame_page_script()));
    }
    if (!compat::register_message_handler_with_reply(record->content.get(), kMessageHandler)) {
      // Returning here drops the record, and with it the content manager. No view or window has
      // been created yet.
      return Error{"cannot register the command channel"};
    }
    // record.get() stays valid after the unique_ptr moves into windows_, because the record itself
    // never moves.
    g_signal_connect(record->content.get(), "script-message-with-reply-received::zobrin",
                     G_CALLBACK(&GtkBackend::on_message), record.get());

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_.get(),
                                              "user-content-manager", record->content.get(), nullptr));
    // ref() adds a reference of its own. The initial floating one is taken by gtk_container_add
    // below, so the record and GTK each hold one.
    record->view = GObjectPtr<WebKitWebView>::ref(view);
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    webkit_settings_set_enable_developer_extras(settings, options_.developer_tools ? TRUE : FALSE);
    // Together with on_decide_policy refusing new-window actions, pages cannot open windows by
    // script.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // Software rendering: about 80 MiB less per web-content process (measured with scripts/bench-shell),
    // and the application's pages need no GPU compositing.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Both view handlers use the record as data; disconnect removes them by that pointer.
    g_signal_connect(view, "decide-policy", G_CALLBACK(&GtkBackend::on_decide_policy), record.get());
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&GtkBackend::on_web_process_terminated),
                     record.get());

    GtkWidget* window = gtk_application_window_new(app_.get());
    // GTK keeps toplevels alive itself; this extra reference lets the record use the window until
    // on_destroy or the destructor releases it.
    record->window = GObjectPtr<GtkWindow>::ref(GTK_WINDOW(window));
    record->resizable = config.resizable;
    record->maximizable = config.maximizable;
    record->minimizable = config.minimizable;
    // Frameless windows (the quick panel) show no menu bar; its accelerators still work there.
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), config.decorations);
    // Settings are applied before the view is added and the window is shown, so the size hints and
    // flags are in place when the window is first mapped.
    apply(GTK_WINDOW(window), view, config);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    // Ids are kept so disconnect can remove exactly these handlers from the window.
    record->window_handlers = {
        g_signal_connect(window, "delete-event", G_CALLBACK(&GtkBackend::on_delete), record.get()),
        g_signal_connect(window, "notify::is-active", G_CALLBACK(&GtkBackend::on_active_changed), record.get()),
        g_signal_connect(window, "destroy", G_CALLBACK(&GtkBackend::on_destroy), record.get()),
    };

    // Loading starts before the window is shown. A window with visible false still loads its page
    // and is kept in windows_.
    webkit_web_view_load_uri(view, config.url.c_str());
    if (config.visible) {
      if (config.focused) {
        // Present both shows the window and raises and focuses it; plain show leaves focus as
        // apply's focus-on-map setting decides.
        gtk_window_present(GTK_WINDOW(window));
      } else {
        gtk_widget_show(window);
      }
    }
    windows_.emplace(config.label, std::move(record));
    return success();
  }

  // windows_ uses std::less<>, so a string_view finds the entry without building a std::string.
  bool has_window(std::string_view label) const override { return windows_.find(label) != windows_.end(); }

  std::vector<std::string> window_labels() const override {
    std::vector<std::string> labels;
    for (const auto& [label, record] : windows_) labels.push_back(label);
    return labels;
  }

  Result<void> show_window(std::string_view label) override {
    // Each window operation goes through with_window, which reports an unknown label as an error
    // instead of acting.
    return with_window(label, [](GtkWindow* w) { gtk_widget_show(GTK_WIDGET(w)); });
  }
  Result<void> hide_window(std::string_view label) override {
    return with_window(label, [](GtkWindow* w) { gtk_widget_hide(GTK_WIDGET(w)); });
  }
  Result<void> unminimize_window(std::string_view label) override {
    return with_window(label, [](GtkWindow* w) { gtk_window_deiconify(w); });
  }
  Result<void> focus_window(std::string_view label) override {
    return with_window(label, [](GtkWindow* w) { gtk_window_present(w); });
  }
  Result<void> set_always_on_top(std::string_view label, bool on) override {
    return with_window(label, [on](GtkWindow* w) { gtk_window_set_keep_above(w, on ? TRUE : FALSE); });
  }
  Result<void> set_visible_on_all_workspaces(std::string_view label, bool on) override {
    // Sticking puts the window on every workspace; unsticking returns it to one.
    return with_window(label, [on](GtkWindow* w) { on ? gtk_window_stick(w) : gtk_window_unstick(w); });
  }
  Result<void> set_size(std::string_view label, Size size) override {
    WindowRecord* record = find(label);
    if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
    // A fixed-size window is held by equal minimum and maximum sizes (see apply): they move with it.
    if (!record->resizable) hold_size(record->window.get(), size);
    gtk_window_resize(record->window.get(), size.width, size.height);
    return success();
  }
  Result<void> center_window(std::string_view label) override {
    return with_window(label, [](GtkWindow* w) { center(w); });
  }
  Result<void> set_decorations(std::string_view label, bool on) override {
    return with_window(label, [on](GtkWindow* w) { gtk_window_set_decorated(w, on ? TRUE : FALSE); });
  }
  Result<bool> is_visible(std::string_view label) const override {
    const WindowRecord* record = find(label);
    if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
    // This is GTK's visible flag, not whether the window is on screen; a minimized window still
    // counts as visible.
    return gtk_widget_get_visible(GTK_WIDGET(record->window.get())) != FALSE;
  }
  Result<bool> is_focused(std::string_view label) const override {
    const WindowRecord* record = find(label);
    if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
    return gtk_window_is_active(record->window.get()) != FALSE;
  }
  Result<std::string> title(std::string_view label) const override {
    const WindowRecord* record = find(label);
    if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
    const char* text = gtk_window_get_title(record->window.get());
    // GTK returns null when no title was ever set; that is reported as an empty string.
    return std::string(text != nullptr ? text : "");
  }

  Result<WindowState> window_state(std::string_view label) const override {
    const WindowRecord* record = find(label);
    if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
    // The three flags come from the configuration stored in the record, not from GTK, which holds
    // no such per-window settings.
    return read_window(record->window.get(), GTK_WIDGET(record->view.get()), {record->resizable, record->maximizable, record->minimizable});
  }
  Result<void> toggle_maximize(std::string_view label) override {
    return with_window(label, [](GtkWindow* w) { gtk_window_is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w); });
  }
  Result<void> toggle_devtools(std::string_view label) override {
    WindowRecord* record = find(label);
    if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(record->view.get());
    // The inspector has a web view of its own only while it is open, so this test chooses between
    // closing and showing.
    if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
      webkit_web_inspector_close(inspector);
    } else {
      webkit_web_inspector_show(inspector);
    }
    return success();
  }
  Result<std::vector<Monitor>> monitors() const override { return screen_monitors(); }
  Result<Position> cursor_position() const override { return pointer_position(); }

  // ---- Pages ----

  void broadcast_event(std::string_view event, std::string_view payload_json) override {
    // The script is built once and evaluated in every window.
    const std::string script = event_script(event, payload_json);
    for (auto& [label, record] : windows_) compat::evaluate_script(record->view.get(), script.c_str());
  }
  Result<void> send_event(std::string_view label, std::string_view event, std::string_view payload_json) override {
    WindowRecord* record = find(label);
    if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
    compat::evaluate_script(record->view.get(), event_script(event, payload_json).c_str());
    return success();
  }

  // ---- System ----

  // ---- Desktop integration (menu_bar.cpp, tray.cpp, system.cpp) ----

  Result<void> set_menu_bar(const MenuBar& menu_bar) override { return menus().install(menu_bar); }
  Result<void> set_menu_item_enabled(std::string_view id, bool enabled) override {
    return menus().set_enabled(std::string(id), enabled);
  }
  Result<void> create_tray(const TrayConfig& config) override {
    // Tray ids are unique; a second create with the same id is refused before anything is built.
    if (trays_.contains(config.id)) return Error{"a tray icon " + config.id + " already exists"};
    auto tray = std::make_unique<TrayIcon>(
        config, [this](const Menu& menu) { return menus().popup_menu(menu); },
        [this](const std::string& item_id) { host_->on_menu_event(item_id); },
        [this, id = config.id](const TrayClick& click) { host_->on_tray_click(id, click); });
    // A tray that failed to come up is destroyed here and its error returned; only working trays
    // enter trays_.
    if (auto created = tray->created(); !created) return created;
    trays_.emplace(config.id, std::move(tray));
    return success();
  }
  bool has_tray(std::string_view id) const override { return trays_.find(id) != trays_.end(); }
  Result<void> set_tray_title(std::string_view id, const std::string& title) override {
    return on_tray(id, [&](TrayIcon& tray) { tray.set_title(title); });
  }
  Result<void> set_tray_tooltip(std::string_view id, const std::string& tooltip) override {
    return on_tray(id, [&](TrayIcon& tray) { tray.set_tooltip(tooltip); });
  }
  Result<void> set_tray_menu(std::string_view id, const Menu& menu) override {
    return on_tray(id, [&](TrayIcon& tray) { tray.set_menu(menu); });
  }
  Result<std::chrono::milliseconds> idle_time() const override { return system_idle_time(); }
  Result<bool> notifications_available() override { return notification_service_available(); }
  Result<void> show_notification(const std::string& title, const std::string& body) override {
    return post_notification(options_.product_name, title, body);
  }
  Result<void> restart() override {
    // Relaunching is armed first; if that fails the program keeps running and the error is
    // returned.
    if (auto armed = relaunch_at_exit(); !armed) return armed;
    exit(0);
    return success();
  }

  Result<void> open_url(const std::string& url) override {
    GError* raw_error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw_error) == FALSE) {
      GErrorPtr error(raw_error);
      // Prefers GLib's own message; the generic text covers a failure that set no error.
      return Error{error ? error->message : "cannot open " + url};
    }
    return success();
  }

 private:
  // Built on first use. on_startup calls this before any window exists; the Quit item ends the
  // program through exit(0), like a quit signal.
  MenuBarInstaller& menus() {
    if (!menu_bar_) {
      menu_bar_ = std::make_unique<MenuBarInstaller>(
          app_.get(), [this](const std::string& id) { host_->on_menu_event(id); }, [this] { exit(0); });
    }
    return *menu_bar_;
  }
  Result<void> on_tray(std::string_view id, const std::function<void(TrayIcon&)>& change) {
    // trays_ also uses std::less<>, so the string_view id needs no conversion to look up.
    const auto found = trays_.find(id);
    if (found == trays_.end()) return Error{"no tray icon " + std::string(id)};
    change(*found->second);
    return success();
  }

  WindowRecord* find(std::string_view label) const {
    auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : found->second.get();
  }

  template <class Change>
  Result<void> with_window(std::string_view label, Change change) {
    WindowRecord* record = find(label);
    if (record == nullptr) return Error{"window " + std::string(label) + " does not exist"};
    change(record->window.get());
    return success();
  }

  // Applied once, at creation; later changes go through the single-setting methods above.
  static void apply(GtkWindow* window, WebKitWebView* view, const WindowConfig& config) {
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, config.size.width, config.size.height);
    GdkGeometry hints{};
    // Only the hints that were configured are marked in the mask; an unset minimum or maximum is
    // left to GTK.
    int mask = 0;
    if (config.min_size) {
      hints.min_width = config.min_size->width;
      hints.min_height = config.min_size->height;
      mask |= GDK_HINT_MIN_SIZE;
    }
    if (config.max_size) {
      hints.max_width = config.max_size->width;
      hints.max_height = config.max_size->height;
      mask |= GDK_HINT_MAX_SIZE;
    }
    // Skipped when neither bound is configured, so an unbounded window gets no geometry hints at
    // all.
    if (mask != 0) gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(mask));
    // A fixed-size window gets equal minimum and maximum sizes rather than GTK's non-resizable mode,
    // which sizes the window to the web view's natural size (its page's height) and so could not be
    // resized by the page (window set_size).
    if (!config.resizable) hold_size(window, config.size);
    gtk_window_set_decorated(window, config.decorations ? TRUE : FALSE);
    gtk_window_set_deletable(window, config.closable ? TRUE : FALSE);
    gtk_window_set_keep_above(window, config.always_on_top ? TRUE : FALSE);
    gtk_window_set_keep_below(window, config.always_on_bottom ? TRUE : FALSE);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar ? TRUE : FALSE);
    // With focused false, a window that appears does not take focus from the window in use.
    gtk_window_set_focus_on_map(window, config.focused ? TRUE : FALSE);
    if (config.visible_on_all_workspaces) gtk_window_stick(window);
    if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (config.maximized) gtk_window_maximize(window);
    if (config.fullscreen) gtk_window_fullscreen(window);
    if (config.transparent) frame_see_through(window, view);
  }

  // Runs `source` in the top frame of every page before the page's own scripts.
  static void add_page_script(WebKitUserContentManager* content, const std::string& source) {
    // Top frame only: frames inside the page never get the bridge or the configured scripts,
    // matching the token check in on_message.
    const UserScriptPtr script(webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content, script.get());
  }

  static void hold_size(GtkWindow* window, Size size) {
    GdkGeometry hints{};
    // Minimum and maximum are equal in both directions, so the window manager can offer no other
    // size.
    hints.min_width = hints.max_width = size.width;
    hints.min_height = hints.max_height = size.height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
  }

  static void center(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    // A realized window is centered on the monitor it is on; before realization the primary
    // monitor is used, and the first monitor if there is no primary.
    GdkMonitor* monitor = surface != nullptr ? gdk_display_get_monitor_at_window(display, surface)
                                             : gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    // Centers within the work area, which excludes panels. For a work area at (0,32) sized
    // 1920x1048 and a window of 800x600, the window moves to (560,256).
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
  }

  static void disconnect(WindowRecord& record) {
    // Ids are cleared after use, so a second disconnect of the same record does nothing to the
    // window.
    for (const gulong id : record.window_handlers) g_signal_handler_disconnect(record.window.get(), id);
    record.window_handlers.clear();
    // Removes the message, policy and termination handlers, all connected with this record as
    // data, so none can fire with a freed record.
    g_signal_handlers_disconnect_by_data(record.content.get(), &record);
    g_signal_handlers_disconnect_by_data(record.view.get(), &record);
  }

  // ---- GApplication signals ----

  static void on_startup(GApplication* application, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    // The hold is released in exit().
    g_application_hold(application);  // hidden windows must not end the application
    self->held_ = true;
    self->menus();  // the menu bar model must exist before the first window is realized
    self->set_default_icon();
    // Registered on the application so that a later launch's g_action_group_activate_action in run
    // reaches this instance.
    GObjectPtr<GSimpleAction> menu_item(g_simple_action_new(kMenuItemAction, G_VARIANT_TYPE_STRING));
    g_signal_connect(menu_item.get(), "activate", G_CALLBACK(&GtkBackend::on_menu_item_action), self);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(menu_item.get()));
    // Made last, during startup, before activate or open can ask for a window.
    self->make_web_context();
  }

  // Addresses handed to the application (first launch or a later one): delivered once the shell is up.
  static void on_open(GApplication* application, GFile** files, gint count, gchar*, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    (void)application;
    // Called before the URLs are sent, so the host's on_ready always comes before its first
    // on_urls_opened.
    self->become_ready();
    Json urls = Json::array();
    for (gint i = 0; i < count; ++i) {
      GCharPtr uri(g_file_get_uri(files[i]));
      // A file with no URI is skipped; the rest are forced into valid UTF-8 so json_text can
      // encode them.
      if (uri) urls.push_back(valid_utf8(uri.get()));
    }
    self->host_->on_urls_opened(json_text(urls));
  }

  static std::vector<std::string> command_line() {
    std::vector<std::string> arguments;
    gchar* contents = nullptr;
    gsize length = 0;
    // The kernel lists the arguments separated by NUL bytes. The full command line is read here
    // because the argc and argv given to main are not passed in.
    if (g_file_get_contents("/proc/self/cmdline", &contents, &length, nullptr)) {
      GCharPtr owned(contents);
      for (gsize start = 0; start < length;) {
        // Reads up to the next NUL. For "prog\0--menu-item=x\0" (length 19), start goes 0, 5, then
        // 19, giving two arguments.
        const std::string argument(contents + start);
        // Arguments become GVariant strings on the way to a running instance and JSON for the page.
        arguments.push_back(valid_utf8(argument));
        start += argument.size() + 1;
      }
    }
    // Guarantees a program name in front, so take_menu_item can start after the first element and
    // argc is never 0.
    if (arguments.empty()) arguments.emplace_back("zobrin_desktop");
    return arguments;
  }

  // The option of a launcher's desktop action, removed from `arguments`.
  static std::optional<std::string> take_menu_item(std::vector<std::string>& arguments) {
    // The program name is skipped; only the first matching option is taken and removed.
    for (auto it = arguments.begin() + 1; it != arguments.end(); ++it) {
      if (it->starts_with(kMenuItemOption)) {
        // Everything after the option's prefix: "--menu-item=settings" yields "settings", and a
        // bare "--menu-item=" yields an empty item.
        std::string item = it->substr(kMenuItemOption.size());
        arguments.erase(it);
        return item;
      }
    }
    return std::nullopt;
  }

  void become_ready() {
    // Runs once; whichever of activate and open fires first makes the shell ready.
    if (ready_) return;
    ready_ = true;
    host_->on_ready();
    // The pending item is handed over once and cleared, after on_ready, so the host is set up when
    // it arrives.
    if (pending_menu_item_) host_->on_relaunch(*std::exchange(pending_menu_item_, std::nullopt));
  }

  // A launch without arguments: the first one starts the shell, a later one comes to the running instance.
  static gboolean on_quit_signal(gpointer data) {
    // The source stays installed, so each repeated signal calls exit(0) again; exit keeps only the
    // first status. run removes these sources after the loop ends.
    static_cast<GtkBackend*>(data)->exit(0);
    return G_SOURCE_CONTINUE;
  }

  static void on_activate(GApplication*, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    // After the first activation, a launch without arguments is handed over by GApplication and
    // reported as a relaunch with an empty item.
    if (self->ready_) {
      self->host_->on_relaunch("");
      return;
    }
    self->become_ready();
  }

  static void on_menu_item_action(GSimpleAction*, GVariant* parameter, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    // An item that arrives before the shell is ready is dropped; this instance's own item waits in
    // pending_menu_item_ instead. The action's string type ensures g_variant_get_string is valid.
    if (!self->ready_ || parameter == nullptr) return;
    self->host_->on_relaunch(g_variant_get_string(parameter, nullptr));
  }

  // Every window, and the About panel, show the application's icon.
  void set_default_icon() {
    // With no PNG configured, GTK's default icon is left as it is.
    if (options_.icon_png.empty()) return;
    GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
    if (!loader) return;
    // The data must be both written and closed before the loader has a complete image; any failure
    // leaves the icon unset.
    const bool loaded = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(options_.icon_png.data()),
                                                options_.icon_png.size(), nullptr) &&
                        gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr) gtk_window_set_default_icon(icon);
  }

  void make_web_context() {
    // Site data and cache live under the user's data and cache directories, in a folder named by
    // the application id.
    const std::string data_dir = std::string(g_get_user_data_dir()) + "/" + options_.app_id;
    const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + options_.app_id;
    GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
    web_context_ = GObjectPtr<WebKitWebContext>(webkit_web_context_new_with_website_data_manager(data.get()));
    // The document-viewer model keeps the least in memory cache.
    webkit_web_context_set_cache_model(web_context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // Before the first web process starts: pages run confined where the system allows it.
    if (web_process_sandbox_usable()) webkit_web_context_set_sandbox_enabled(web_context_.get(), TRUE);
    // Every request for the scheme goes to on_scheme_request with this backend as data.
    webkit_web_context_register_uri_scheme(web_context_.get(), options_.scheme.c_str(), &GtkBackend::on_scheme_request,
                                           this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
    // Secure and CORS-enabled registration gives pages on the scheme a secure origin of their own.
    webkit_security_manager_register_uri_scheme_as_secure(security, options_.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, options_.scheme.c_str());
  }

  // ---- Main-thread queue ----

  static gboolean drain(gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard lock(self->mutex_);
      // The whole queue is taken at once. The flag is cleared under the same lock, so a task
      // posted while this batch runs schedules a fresh idle source.
      tasks.swap(self->tasks_);
      self->drain_scheduled_ = false;
    }
    // Tasks run outside the lock, so they may call dispatch themselves without deadlocking.
    for (auto& task : tasks) task();
    // Each idle source is one-shot; dispatch adds the next one when needed.
    return G_SOURCE_REMOVE;
  }

  // ---- Content ----

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* self = static_cast<GtkBackend*>(data);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::optional<Asset> asset;
    // Only the origin "<scheme>://localhost" is served; any other host, or a URI without an
    // origin, gets the 404 below.
    if (uri != nullptr && origin_of(uri) == self->options_.scheme + "://localhost") {
      // An empty path is asked for as "/".
      asset = self->host_->on_asset_request(path != nullptr && *path != '\0' ? path : "/");
    }
    if (!asset) {
      static constexpr char kNotFound[] = "not found";
      // kNotFound has static storage, so the stream can point at it with no destroy function. The
      // length leaves out the terminating NUL: 9 bytes.
      GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(kNotFound, sizeof kNotFound - 1, nullptr));
      compat::finish_scheme_request(request, stream.get(), sizeof kNotFound - 1, "text/plain", 404);
      return;
    }
    // The body moves to the heap and GBytes takes ownership. The free function deletes the string
    // when the last reference, held by the stream, is dropped.
    auto* body = new std::string(std::move(asset->body));
    GBytesPtr bytes(g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer owned) { delete static_cast<std::string*>(owned); }, body));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    compat::finish_scheme_request(request, stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get())),
                                  asset->mime_type.c_str(), 200);
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      // Returning TRUE tells WebKit the decision has been made here.
      webkit_policy_decision_ignore(decision);  // pages never open windows of their own
      return TRUE;
    }
    // Other decision types, such as responses, return FALSE and take WebKit's default.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    // The host decides every navigation by window label and target URI; a missing URI or a refusal
    // blocks it.
    if (uri == nullptr || !record->backend->host_->on_navigation(record->label, uri)) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
    // Only a crash or the memory limit reloads; a process ended on purpose is left as it is.
    if (reason == WEBKIT_WEB_PROCESS_CRASHED || reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) {
      webkit_web_view_reload(view);
    }
  }

  // ---- Command channel ----

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* raw_reply,
                             gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    GtkBackend* self = record->backend;
    // The reply is referenced here because the host may answer after this handler returns. Each
    // copy of the responder shares this one reference.
    std::shared_ptr<WebKitScriptMessageReply> reply(webkit_script_message_reply_ref(raw_reply), ReplyDeleter());
    // The context is kept so the answer's string value can be created whenever the responder
    // replies.
    GObjectPtr<JSCContext> context = GObjectPtr<JSCContext>::ref(jsc_value_get_context(value));

    InvokeRequest request;
    if (jsc_value_is_object(value)) {
      request.command = js_string_property(value, "command");
      request.args_json = js_string_property(value, "args");
    }
    // A non-object message or a wrong or missing token is answered at once with an error. The host
    // never sees it.
    if (!jsc_value_is_object(value) || js_string_property(value, "token") != record->token) {
      const std::string text = reply_text(false, "commands are accepted from the window's top frame only");
      GObjectPtr<JSCValue> result(jsc_value_new_string(context.get(), text.c_str()));
      webkit_script_message_reply_return_value(reply.get(), result.get());
      // TRUE tells WebKit the reply is handled here, whether it was already sent or will be sent
      // later by the responder.
      return TRUE;
    }
    request.window_label = record->label;
    const char* uri = webkit_web_view_get_uri(record->view.get());
    // The origin comes from the view's current URI, not from the message, so a page cannot claim a
    // different one.
    request.origin = uri != nullptr ? origin_of(uri) : std::string();

    // The responder gets this backend's dispatch as its way to post work to the main thread.
    Responder responder([self](std::function<void()> task) { self->dispatch(std::move(task)); },
                        [reply, context](Reply answer) {
                          const std::string text =
                              answer.ok ? reply_text(true, json_text(answer.value)) : reply_text(false, answer.error);
                          GObjectPtr<JSCValue> result(jsc_value_new_string(context.get(), text.c_str()));
                          webkit_script_message_reply_return_value(reply.get(), result.get());
                        });
    self->host_->on_invoke(std::move(request), std::move(responder));
    return TRUE;
  }

  // ---- Window signals ----

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    auto event = WindowEvent::close_requested();
    record->backend->host_->on_window_event(record->label, event);
    // Returning TRUE keeps the window open when the host prevented the close; FALSE lets GTK
    // destroy it, which then fires on_destroy.
    return event.close_prevented() ? TRUE : FALSE;
  }

  static void on_active_changed(GObject* window, GParamSpec*, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    // Sent both when focus is gained and when it is lost.
    auto event = WindowEvent::focus_changed(gtk_window_is_active(GTK_WINDOW(window)) != FALSE);
    record->backend->host_->on_window_event(record->label, event);
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    GtkBackend* self = record->backend;
    // Copied because the record, and its label, are freed when owned goes out of scope.
    const std::string label = record->label;
    // After extraction has_window reports false, even while the host handles the destroyed event
    // below.
    auto owned = self->windows_.extract(label);  // keeps the record alive until the end of this handler
    // Empty when the record is already gone; disconnect stops any later signal reaching the freed
    // record.
    if (!owned.empty()) disconnect(*owned.mapped());
    auto event = WindowEvent::destroyed();
    self->host_->on_window_event(label, event);
  }

  BackendHost* host_ = nullptr;
  BackendOptions options_;
  GObjectPtr<GtkApplication> app_;
  GObjectPtr<WebKitWebContext> web_context_;
  // Each record sits behind a unique_ptr, so signal handlers can hold a stable pointer to it
  // across map changes.
  std::map<std::string, std::unique_ptr<WindowRecord>, std::less<>> windows_;
  std::unique_ptr<MenuBarInstaller> menu_bar_;
  std::map<std::string, std::unique_ptr<TrayIcon>, std::less<>> trays_;
  // Replaced in run() by the thread that runs the event loop.
  std::thread::id main_thread_ = std::this_thread::get_id();
  // Set by become_ready; decides whether activate is a first launch or a relaunch.
  bool ready_ = false;
  // True while the application hold from on_startup is in place.
  bool held_ = false;
  std::optional<std::string> pending_menu_item_;  // asked for by this instance's own launch

  std::mutex mutex_;  // guards tasks_, drain_scheduled_ and exit_status_
  std::deque<std::function<void()>> tasks_;
  bool drain_scheduled_ = false;
  std::optional<int> exit_status_;
};

}  // namespace

// The backend returned is not set up yet: init must succeed before run, which uses the application
// made there.
std::unique_ptr<Backend> make_backend() { return std::make_unique<GtkBackend>(); }

}  // namespace zobrin::platform::gtk
