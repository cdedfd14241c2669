// The reply side of one command-channel message.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/types.h"

namespace zobrin::platform {

// Answers one command exactly once. Cheap to copy; every copy refers to the same call.
// resolve/reject may be called from any thread: the reply is posted to the main thread and delivered
// there. Later calls are ignored. If the last copy goes away without a reply, the call is rejected
// with "command dropped without a reply" so a page never waits forever.
class Responder {
 public:
  using Post = std::function<void(std::function<void()>)>;  // runs a task on the main thread
  using Deliver = std::function<void(Reply)>;                // hands the reply to the page (main thread)

  Responder(Post post, Deliver deliver);

  void resolve(Json value) const;
  void reject(std::string message) const;
  void reply(Reply reply) const;
  // Whether resolve/reject was already called on some copy.
  [[nodiscard]] bool replied() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace zobrin::platform
