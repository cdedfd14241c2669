// Helpers for tests that drive real programs on an X display (under scripts/desktop-session).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zobrin::window_test {

// A child process whose standard output the test reads. Killed and reaped when destroyed.
class Process {
 public:
  // `environment` holds "NAME=value" entries added to (or replacing) the test's own environment.
  explicit Process(const std::string& path, const std::vector<std::string>& arguments = {},
                   const std::vector<std::string>& environment = {});
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  [[nodiscard]] pid_t pid() const { return pid_; }
  [[nodiscard]] bool running();
  // Waits up to `timeout` for the process to end; its exit status, or nullopt (still running, or killed
  // by a signal).
  [[nodiscard]] std::optional<int> wait_exit(std::chrono::milliseconds timeout);
  // The next line of standard output, or nullopt when `timeout` passes or the output ends.
  [[nodiscard]] std::optional<std::string> read_line(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  bool exited_ = false;
  int status_ = 0;
};

// Runs a shell command; its standard output (trimmed), or nullopt if it failed.
[[nodiscard]] std::optional<std::string> shell(const std::string& command);

// The X window of `pid` whose title is exactly `title`, waiting up to `timeout` for it to be mapped.
[[nodiscard]] std::optional<unsigned long> wait_for_window(pid_t pid, const std::string& title,
                                                           std::chrono::milliseconds timeout);
[[nodiscard]] bool is_viewable(unsigned long window);
struct Geometry {
  int width = 0;
  int height = 0;
};
[[nodiscard]] std::optional<Geometry> geometry(unsigned long window);
// Whether the window's X shape is cut with rounded (inset) corners rather than its full rectangle.
[[nodiscard]] bool has_rounded_shape(unsigned long window);
// Asks the window manager to close the window, as its close button does (_NET_CLOSE_WINDOW).
[[nodiscard]] bool request_close(unsigned long window);
// Saves a screenshot of the window under $ZOBRIN_ARTIFACTS (or the current directory); its path.
[[nodiscard]] std::optional<std::string> screenshot(unsigned long window, const std::string& name);
// How many distinct colours an image has.
[[nodiscard]] long colours(const std::string& image);

}  // namespace zobrin::window_test
