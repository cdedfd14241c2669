/*
 * Builds the notification facility. Page commands go to handle(), which answers from the backend's
 * notification service. The page script replaces window.Notification so web notifications reach
 * those same commands. Permission is never prompted: it mirrors whether the backend reports
 * notifications as available.
 */
#include <string>

#include "facilities/facilities.h"
#include "platform/backend.h"

namespace zobrin::facilities {
namespace {

// Replaces the page's standard Notification interface: permission queries and new notifications go to
// this facility and become system notifications.
constexpr const char* kPageScript = R"JS((() => {
  const shell = window.__ZOBRIN_SHELL__;
  if (!shell) return;
  let permission = 'default';
  class ShellNotification extends EventTarget {
    constructor(title, options = {}) {
      super();
      this.title = String(title);
      this.body = options.body === undefined ? '' : String(options.body);
      this.onshow = null;
      this.onerror = null;
      shell.invoke('plugin:notification|notify', { options: { title: this.title, body: this.body } }).then(
        () => { const e = new Event('show'); this.dispatchEvent(e); if (this.onshow) this.onshow(e); },
        () => { const e = new Event('error'); this.dispatchEvent(e); if (this.onerror) this.onerror(e); });
    }
    static get permission() { return permission; }
    static requestPermission(callback) {
      return shell.invoke('plugin:notification|request_permission', {}).then((state) => {
        permission = state;
        if (typeof callback === 'function') callback(state);
        return state;
      });
    }
    close() {}
  }
  shell.invoke('plugin:notification|permission_state', {}).then((state) => { permission = state; }, () => {});
  Object.defineProperty(window, 'Notification', { value: ShellNotification, configurable: true, writable: true });
})();)JS";

// A failed availability query and an unavailable service both give "denied". Only a successful
// true answer gives "granted".
std::string permission_text(const platform::App& app) {
  const auto available = app.backend().notifications_available();
  return available && available.value() ? "granted" : "denied";
}

// Always returns true, so every notification command is answered here, even unknown ones, which
// are rejected.
bool handle(const platform::App& app, platform::Invocation& call) {
  if (call.command == "is_permission_granted") {
    call.responder.resolve(permission_text(app) == "granted");
  } else if (call.command == "request_permission" || call.command == "permission_state" ||
             call.command == "check_permissions") {
    // The desktop's notification service asks the user nothing: it is there (granted) or not (denied).
    call.responder.resolve(permission_text(app));
  } else if (call.command == "notify" || call.command == "show") {
    // Accepts both `{options: {title, body}}`, as the page script sends, and a flat `{title,
    // body}`.
    const platform::Json& options = call.args.contains("options") ? call.args["options"] : call.args;
    if (!options.is_object() || !options.contains("title") || !options["title"].is_string()) {
      call.responder.reject("command " + call.command + " missing required key title");
      return true;
    }
    // A missing or non-string body becomes empty rather than an error. Only the title is required.
    const std::string body = options.contains("body") && options["body"].is_string() ? options["body"].get<std::string>() : "";
    auto shown = app.backend().show_notification(options["title"].get<std::string>(), body);
    if (shown) {
      call.responder.resolve(nullptr);
    } else {
      // The backend's error message is passed to the page unchanged.
      call.responder.reject(shown.error().message);
    }
  } else {
    // Channels, actions, scheduled and active-notification lists do not exist on this platform.
    call.responder.reject("notification " + call.command + " is not supported on this platform");
  }
  return true;
}

}  // namespace

// The page script is attached to the facility. Without it, pages would keep the browser's own
// Notification and bypass this handler.
platform::Facility notification() {
  auto facility = platform::make_facility("notification", nullptr, &handle);
  facility.page_script = kPageScript;
  return facility;
}

}  // namespace zobrin::facilities
