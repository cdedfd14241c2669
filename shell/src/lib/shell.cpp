/*
 * Assembles and runs the desktop shell. run_with takes the builder from assemble and builds the
 * compiled-in context on a thread with a fixed large stack. It then builds the application on the
 * given backend and runs it, mapping each failure to an exit status and a line on standard error.
 * startup and on_window_event are the hooks registered with the builder.
 */
#include "lib/shell.h"

#include <pthread.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "desktop/desktop.h"
#include "facilities/facilities.h"
#include "lib/commands.h"
#include "lib/context.h"
#include "lib/session.h"
#include "mobile/plugin.h"

namespace zobrin {

using platform::App;
using platform::Result;

platform::Builder assemble() {
  platform::Builder builder;
  builder.facility(facilities::notification())
      .facility(facilities::opener())
      .facility(facilities::deep_link())
      .facility(mobile::init())
      .manage<QuickMode>("add-plate")
      .manage<SessionState>()
      .invoke_handler(&commands::handle)
      .setup(&startup)
      .facility(facilities::process())
      .facility(facilities::updater())
      .on_window_event(&on_window_event);
  return builder;
}

Result<void> startup(const App& app) {
  app.on_menu_event([](const App& handle, const std::string& id) { desktop::handle_menu_event(handle, id); });
  if (auto menu = desktop::build_app_menu_and_set(app); !menu) return menu;
  if (auto tray = desktop::build_tray(app); !tray) return tray;
  desktop::spawn_idle_watcher(app);
  desktop::spawn_tray_ticker(app);
  desktop::register_deep_links(app);
  desktop::register_relaunch(app);
  return platform::success();
}

void on_window_event(const platform::Window& window, platform::WindowEvent& event) {
  switch (event.kind()) {
    case platform::WindowEventKind::kCloseRequested:
      // Closing never destroys a window: the close is cancelled and the window is only hidden, so
      // it can be shown again.
      event.prevent_close();
      (void)window.hide();  // a failure to hide is ignored
      break;
    case platform::WindowEventKind::kFocusChanged:
      if (!event.focused() && window.label() == context::kQuickWindowLabel) desktop::hide_quick_panel(window.app());
      break;
    case platform::WindowEventKind::kDestroyed:
      break;
  }
}

namespace {

// The hand-off between make_context_on_own_thread and build_context: make is borrowed from the
// caller, and result is filled by the thread.
struct ContextJob {
  const ContextFactory* make;
  std::optional<Result<platform::Context>> result;
};

void* build_context(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  // Every exception is caught and turned into an Error, since one escaping a thread's start
  // function would end the process.
  try {
    job->result.emplace((*job->make)());
  } catch (const std::exception& error) {
    job->result.emplace(platform::Error{error.what()});
  } catch (...) {
    job->result.emplace(platform::Error{"unknown error"});
  }
  return nullptr;
}

}  // namespace

Result<platform::Context> make_context_on_own_thread(const ContextFactory& make) {
  // job lives on this stack, which is valid because the thread is joined before this function
  // returns.
  ContextJob job{&make, std::nullopt};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) platform::detail::fatal("cannot prepare the context thread");
  pthread_t thread;
  const bool started = pthread_attr_setstacksize(&attributes, kContextStackSize) == 0 &&
                       pthread_create(&thread, &attributes, &build_context, &job) == 0;
  // The attributes are destroyed whether or not the thread started; destroying them does not
  // affect a thread already created.
  pthread_attr_destroy(&attributes);
  if (!started) platform::detail::fatal("cannot start the context thread");
  pthread_join(thread, nullptr);
  // build_context fills result on every path, so it holds a value after the join.
  return std::move(*job.result);
}

int run_with(std::unique_ptr<platform::Backend> backend, const ContextFactory& make_context) {
  platform::Builder builder = assemble();
  auto context = make_context_on_own_thread(make_context);
  if (!context) {
    std::fprintf(stderr, "zobrin: the generated application context failed during creation: %s\n",
                 context.error().message.c_str());
    return kContextFailedStatus;
  }
  auto app = std::move(builder).build(std::move(context).value(), std::move(backend));
  if (!app) {
    std::fprintf(stderr, "zobrin: the application could not be run: %s\n", app.error().message.c_str());
    return kStartupFailedStatus;
  }
  auto status = app.value().run();
  // shutdown runs after run whether run succeeded or not.
  app.value().shutdown();
  if (!status) {
    std::fprintf(stderr, "zobrin: the application could not be run: %s\n", status.error().message.c_str());
    return kStartupFailedStatus;
  }
  return status.value();
}

}  // namespace zobrin
