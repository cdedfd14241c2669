// Idle time, notifications and relaunching on a Linux desktop.
#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/gtk/desktop_features.h"
#include "platform/gtk/gobject_ptr.h"

namespace zobrin::platform::gtk {
namespace {

// Lets VariantPtr release D-Bus replies with g_variant_unref when it goes out of scope.
struct VariantDeleter {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;

// Returns a new reference to the session bus, or null when there is none; the error is discarded.
GObjectPtr<GDBusConnection> session_bus() { return GObjectPtr<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)); }

// Calls `method` synchronously with a 2000 ms timeout and returns the reply, or null on failure,
// copying the error message into `error_text` when one is given; a floating `args` variant is
// consumed by the call.
VariantPtr call(GDBusConnection* bus, const char* name, const char* path, const char* interface, const char* method,
                GVariant* args, const GVariantType* reply_type, std::string* error_text = nullptr) {
  GError* raw = nullptr;
  VariantPtr reply(g_dbus_connection_call_sync(bus, name, path, interface, method, args, reply_type,
                                               G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &raw));
  GErrorPtr error(raw);
  if (error && error_text != nullptr) *error_text = error->message;
  return reply;
}

// Asks the X server's screensaver extension how long the user has been idle; fails on any display
// that is not X11.
Result<std::chrono::milliseconds> x11_idle_time() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return Error{"not an X11 display"};
  Display* x_display = GDK_DISPLAY_XDISPLAY(display);
  int event_base = 0;
  int error_base = 0;
  if (!XScreenSaverQueryExtension(x_display, &event_base, &error_base)) return Error{"no screensaver extension"};
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (info == nullptr) return Error{"out of memory"};
  const Status status = XScreenSaverQueryInfo(x_display, DefaultRootWindow(x_display), info);
  // The idle value is read before XFree so the info block is freed on every path, including a
  // failed query.
  const unsigned long idle = info->idle;
  XFree(info);
  if (status == 0) return Error{"the screensaver extension did not answer"};
  return std::chrono::milliseconds(idle);
}

Result<std::chrono::milliseconds> dbus_idle_time() {
  auto bus = session_bus();
  if (!bus) return Error{"no session bus"};
  std::string error;
  // The compositor's idle monitor answers with one unsigned 64-bit value, taken here as
  // milliseconds.
  auto reply = call(bus.get(), "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                    "org.gnome.Mutter.IdleMonitor", "GetIdletime", nullptr, G_VARIANT_TYPE("(t)"), &error);
  if (!reply) return Error{"no idle monitor: " + error};
  guint64 idle = 0;
  g_variant_get(reply.get(), "(t)", &idle);
  return std::chrono::milliseconds(idle);
}

// A function-local static written by remember_program_path and read by relaunch at exit; empty
// while the path is unknown.
std::string& relaunch_path() {
  static std::string path;
  return path;
}

// Runs as an atexit hook; if execl fails it returns and the exit simply continues.
void relaunch() {
  const std::string& path = relaunch_path();
  // The D-Bus connection closes on exec, so the new process becomes the single instance.
  execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
}

}  // namespace

Result<std::chrono::milliseconds> system_idle_time() {
  // X11 is tried first; on any other display, or without the extension, the D-Bus idle monitor
  // answers, and only its error reaches the caller.
  auto x11 = x11_idle_time();
  if (x11) return x11;
  return dbus_idle_time();
}

bool notification_service_available() {
  auto bus = session_bus();
  if (!bus) return false;
  // The service counts as present when GetServerInformation answers with its four strings within
  // the timeout.
  return static_cast<bool>(call(bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "GetServerInformation", nullptr,
                                G_VARIANT_TYPE("(ssss)")));
}

Result<void> post_notification(const std::string& app_name, const std::string& title, const std::string& body) {
  auto bus = session_bus();
  if (!bus) return Error{"no session bus"};
  std::string error;
  // A replaces_id of 0 asks for a new notification, and an expiry of -1 leaves the timeout to the
  // server.
  auto reply = call(bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                    "org.freedesktop.Notifications", "Notify",
                    g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0U, "", title.c_str(), body.c_str(), nullptr,
                                  nullptr, -1),
                    G_VARIANT_TYPE("(u)"), &error);
  if (!reply) return Error{"the notification could not be shown: " + error};
  return success();
}

void remember_program_path() {
  std::error_code error;
  // On failure the path stays empty, and relaunch_at_exit then refuses.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) relaunch_path() = executable.string();
}

Result<void> relaunch_at_exit() {
  static std::once_flag registered;
  // The path remembered at start-up: an update replaces the folder, and that path then names the new program.
  if (relaunch_path().empty()) return Error{"cannot find the program to relaunch"};
  // call_once keeps repeated calls from registering relaunch more than once.
  std::call_once(registered, [] { std::atexit(&relaunch); });
  return success();
}

}  // namespace zobrin::platform::gtk
