/*
 * Runs child programs and queries X windows for the desktop tests. Process spawns a program with
 * the test's environment plus overrides and its standard output piped back; read_line buffers that
 * pipe into lines. running, wait_exit and the destructor share exited_ and status_, so the child
 * is reaped once and later calls only read the stored status. shell runs a command through popen
 * and returns its trimmed output; the window helpers either run xdotool or ImageMagick through it,
 * or open their own X connection, closed when the helper returns.
 */
#include "desktop_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

// The test's own environment, copied into every child's before the overrides.
extern char** environ;

namespace zobrin::window_test {

Process::Process(const std::string& path, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment) {
  std::vector<std::string> env_entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // The name keeps its '=', so "PATH=" does not match "PATHEXT=…"; an entry with no '=' gives
    // npos + 1 = 0, an empty name that every override starts with, so such entries are dropped
    // whenever environment is non-empty.
    const auto name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const auto& own : environment) replaced = replaced || own.starts_with(name);
    if (!replaced) env_entries.push_back(text);
  }
  // Overrides go after the inherited entries they did not replace.
  env_entries.insert(env_entries.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  // envp and argv point into env_entries and argv_entries, which must stay alive and unchanged
  // until posix_spawn returns.
  for (auto& entry : env_entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> argv_entries{path};
  argv_entries.insert(argv_entries.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& entry : argv_entries) argv.push_back(entry.data());
  argv.push_back(nullptr);

  int pipe_ends[2];
  // Without a pipe, pid_ and out_ stay -1: pid() reports the failure and the destructor does
  // nothing.
  if (pipe(pipe_ends) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end, and the read end is closed so only
  // the parent holds it.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end, so the read end reaches end of output once the child, its only
  // writer, exits.
  close(pipe_ends[1]);
  out_ = pipe_ends[0];
}

Process::~Process() {
  // Waits up to 50 polls of 100 ms (about 5 s), and sends SIGKILL after the 31st (about 3 s) if
  // SIGTERM has not ended the child.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (i == 30) kill(pid_, SIGKILL);
    }
  }
  if (out_ >= 0) close(out_);
}

bool Process::running() {
  if (pid_ <= 0 || exited_) return false;
  // waitpid reaps the child and stores its status; exited_ keeps later calls from waiting again on
  // a pid already reaped.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

std::optional<int> Process::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // nullopt when the deadline passed while the child still ran, or when it ended by a signal.
  if (!exited_ || !WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

std::optional<std::string> Process::read_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Lines already buffered are returned first, without polling; the newline is dropped and the
    // rest kept for the next call.
    if (const auto end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    // The time left is recomputed on each turn, so several partial reads share one timeout.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd fd{out_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    std::array<char, 4096> chunk{};
    const auto got = read(out_, chunk.data(), chunk.size());
    // End of output or a read error ends reading; a last line with no newline stays in buffer_.
    if (got <= 0) return std::nullopt;
    buffer_.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

std::optional<std::string> shell(const std::string& command) {
  // pclose as deleter closes the pipe on an early return; the pointer is released before the
  // explicit pclose so its status can be read and the stream is not closed twice.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 4096> chunk{};
  while (const auto got = fread(chunk.data(), 1, chunk.size(), pipe.get())) out.append(chunk.data(), got);
  const int status = pclose(pipe.release());
  // Any non-zero status, including a command the shell could not run, gives nullopt.
  if (status != 0) return std::nullopt;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

namespace {

// Closes the X connection when a DisplayPtr goes out of scope.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// A null name makes Xlib use the DISPLAY environment variable.
DisplayPtr open_display() { return DisplayPtr(XOpenDisplay(nullptr)); }

}  // namespace

std::optional<unsigned long> wait_for_window(pid_t pid, const std::string& title, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const std::string command =
      "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name '^" + title + "$' 2>/dev/null | head -n1";
  while (std::chrono::steady_clock::now() < deadline) {
    // An empty answer means no such window is mapped yet, so the search repeats every 100 ms until
    // the deadline.
    if (auto found = shell(command); found && !found->empty()) return std::stoul(*found);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::nullopt;
}

bool is_viewable(unsigned long window) {
  auto display = open_display();
  if (!display) return false;
  XWindowAttributes attributes{};
  // A zero status means the attributes could not be read, answered as not viewable.
  if (XGetWindowAttributes(display.get(), window, &attributes) == 0) return false;
  return attributes.map_state == IsViewable;
}

bool has_rounded_shape(unsigned long window) {
  auto display = open_display();
  if (!display) return false;
  int count = 0;
  int ordering = 0;
  // The bounding region's rectangles, allocated by the library and freed with XFree below.
  XRectangle* rectangles = XShapeGetRectangles(display.get(), window, ShapeBounding, &count, &ordering);
  if (rectangles == nullptr) return false;
  // An unshaped window reports its one full rectangle; a rounded cut needs a rectangle per corner row.
  const bool rounded = count > 1 && rectangles[0].x > 0;
  XFree(rectangles);
  return rounded;
}

std::optional<Geometry> geometry(unsigned long window) {
  auto display = open_display();
  if (!display) return std::nullopt;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display.get(), window, &attributes) == 0) return std::nullopt;
  return Geometry{attributes.width, attributes.height};
}

bool request_close(unsigned long window) {
  auto display = open_display();
  if (!display) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display.get(), "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // source: a pager or taskbar, i.e. the user
  // Sent to the root window with the substructure masks, as EWMH asks, so the window manager
  // receives the request.
  const Status sent = XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // Flushed so the request leaves before the connection is closed.
  XFlush(display.get());
  return sent != 0;
}

std::optional<std::string> screenshot(unsigned long window, const std::string& name) {
  const char* artifacts = std::getenv("ZOBRIN_ARTIFACTS");
  const std::string dir = artifacts != nullptr && *artifacts != '\0' ? artifacts : ".";
  const std::string path = dir + "/" + name;
  // The directory is made first; nullopt if either command exits non-zero.
  if (!shell("mkdir -p '" + dir + "' && import -window " + std::to_string(window) + " '" + path + "'")) {
    return std::nullopt;
  }
  return path;
}

long colours(const std::string& image) {
  auto out = shell("identify -format %k '" + image + "'");
  // %k prints the count of unique colours; a failed command gives 0, which wait_for_page reads as
  // not painted.
  return out ? std::stol(*out) : 0;
}

}  // namespace zobrin::window_test
