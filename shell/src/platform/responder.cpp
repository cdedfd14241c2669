/*
 * Keeps one shared State per command so every Responder copy answers the same call. The atomic
 * done flag lets only the first reply through, and the State's destructor posts a rejection when
 * no copy ever replied.
 */
#include "platform/responder.h"

#include <atomic>
#include <utility>

namespace zobrin::platform {

struct Responder::State {
  State(Post p, Deliver d) : post(std::move(p)), deliver(std::move(d)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    // The same exchange guards reply(), so across racing threads and the destructor exactly one
    // reply is posted.
    if (!done.exchange(true)) send(Reply{false, nullptr, "command dropped without a reply"});
  }

  void send(Reply reply) {
    // The deliver function is moved into the posted task: it runs once, on the main thread.
    post([deliver = std::move(deliver), reply = std::move(reply)]() mutable { deliver(std::move(reply)); });
  }

  Post post;
  Deliver deliver;
  std::atomic<bool> done{false};
};

Responder::Responder(Post post, Deliver deliver)
    : state_(std::make_shared<State>(std::move(post), std::move(deliver))) {}

void Responder::resolve(Json value) const { reply(Reply{true, std::move(value), {}}); }

void Responder::reject(std::string message) const { reply(Reply{false, nullptr, std::move(message)}); }

void Responder::reply(Reply reply) const {
  // A second resolve or reject finds done already true and returns without posting.
  if (state_->done.exchange(true)) return;
  state_->send(std::move(reply));
}

bool Responder::replied() const { return state_->done.load(); }

}  // namespace zobrin::platform
