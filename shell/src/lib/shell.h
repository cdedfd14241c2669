// Entry and assembly of the desktop shell.
#pragma once

#include <functional>
#include <memory>

#include "platform/app.h"
#include "platform/backend.h"
#include "platform/context.h"
#include "platform/result.h"

namespace zobrin {

// The exit status when the compiled-in application context cannot be built.
inline constexpr int kContextFailedStatus = 101;
// The exit status of other fatal start-up errors (the application could not be built or run).
inline constexpr int kStartupFailedStatus = 1;
// The stack size of the thread that builds the application context.
inline constexpr std::size_t kContextStackSize = 8U * 1024U * 1024U;

// The application builder with everything registered, in this order: notification, opener and
// deep-link facilities, the "zobrin-mobile" token plugin, the managed states QuickMode ("add-plate")
// and SessionState (empty), the command handler, the start-up hook, the process and updater
// facilities, the window-event hook.
[[nodiscard]] platform::Builder assemble();

// The start-up hook: installs the application-wide menu handler, then builds the menu bar and the
// tray (stopping at the first error), then starts the idle watcher, the tray ticker and deep links,
// and last attaches the handling of later launches.
[[nodiscard]] platform::Result<void> startup(const platform::App& app);

// The window-event hook: a close request hides the window instead; the "quick" window losing the
// focus hides the quick panel. Everything else is ignored.
void on_window_event(const platform::Window& window, platform::WindowEvent& event);

using ContextFactory = std::function<platform::Result<platform::Context>()>;

// Runs `make` on a thread of its own with an 8 MiB stack and waits for it. Failing to start that
// thread is fatal.
[[nodiscard]] platform::Result<platform::Context> make_context_on_own_thread(const ContextFactory& make);

// Assembles, builds the context, builds the application on `backend` and runs it. Returns the exit
// status: the one given to exit, 101 when the context cannot be built (with a one-line message on
// standard error), 1 when the application cannot be built or run.
[[nodiscard]] int run_with(std::unique_ptr<platform::Backend> backend, const ContextFactory& make_context);

// The program: the GTK backend and the compiled-in context with the web client's files (run.cpp, in
// the executable's own library, which alone links the toolkit).
[[nodiscard]] int run();

}  // namespace zobrin
