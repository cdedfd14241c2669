// The shell's two pieces of state: the session state the web client last reported, and the mode the
// quick-capture panel was last opened in. Each lives behind its own lock, held only to copy or replace
// the value — never while calling anything else.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "platform/types.h"

namespace zobrin {

// The web client's work session as it reported it. Not validated: stored as given.
struct SessionInfo {
  bool active = false;
  bool paused = false;
  std::optional<std::string> intent;
  std::optional<std::int64_t> started_at_ms;  // milliseconds since the Unix epoch

  friend bool operator==(const SessionInfo&, const SessionInfo&) = default;
};

// The reply form: {"active":…,"paused":…,"intent":…|null,"started_at_ms":…|null}, keys in this order.
[[nodiscard]] platform::Json to_json(const SessionInfo& info);
// to_json() as compact JSON text.
[[nodiscard]] std::string to_wire(const SessionInfo& info);

// Managed state: one SessionInfo behind a lock. Initially empty (not active, not paused).
class SessionState {
 public:
  [[nodiscard]] SessionInfo get() const {
    std::lock_guard lock(mutex_);
    return info_;
  }
  void set(SessionInfo info) {
    std::lock_guard lock(mutex_);
    info_ = std::move(info);
  }

 private:
  mutable std::mutex mutex_;
  SessionInfo info_;
};

// Managed state: the quick-capture panel's mode ("start-session", "stop-session" or "add-plate").
class QuickMode {
 public:
  explicit QuickMode(std::string mode) : mode_(std::move(mode)) {}
  [[nodiscard]] std::string get() const {
    std::lock_guard lock(mutex_);
    return mode_;
  }
  void set(std::string mode) {
    std::lock_guard lock(mutex_);
    mode_ = std::move(mode);
  }

 private:
  mutable std::mutex mutex_;
  std::string mode_;
};

}  // namespace zobrin
