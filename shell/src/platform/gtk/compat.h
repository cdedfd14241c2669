// Every toolkit-version difference of the GTK backend, in one place.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/gobject_ptr.h"

namespace zobrin::platform::gtk::compat {

#if GLIB_CHECK_VERSION(2, 74, 0)
inline constexpr GApplicationFlags kDefaultApplicationFlags = G_APPLICATION_DEFAULT_FLAGS;
#else
inline constexpr GApplicationFlags kDefaultApplicationFlags = G_APPLICATION_FLAGS_NONE;
#endif

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "WebKitGTK 2.40 or later is needed: script message handlers with replies"
#endif

// Runs `script` in the page of `view`; the result is ignored.
inline void evaluate_script(WebKitWebView* view, const char* script) {
  webkit_web_view_evaluate_javascript(view, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Registers the message handler `name` whose messages come with a reply (a Promise in the page).
inline bool register_message_handler_with_reply(WebKitUserContentManager* manager, const char* name) {
  return webkit_user_content_manager_register_script_message_handler_with_reply(manager, name, nullptr) != FALSE;
}

// Answers a custom-scheme request with `size` bytes from `stream`.
inline void finish_scheme_request(WebKitURISchemeRequest* request, GInputStream* stream, gint64 size,
                                  const char* content_type, int status) {
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream, size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace zobrin::platform::gtk::compat
