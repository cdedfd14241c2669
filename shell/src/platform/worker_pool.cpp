/*
 * Runs queued tasks on a fixed set of threads that all wait on one shared Queue. spawn appends a
 * task under the mutex and wakes one worker. The destructor raises the stopping flag and wakes
 * every worker; each worker keeps taking tasks until the deque is empty, then exits and is joined.
 * Workers hold the Queue by shared pointer, so a detached worker can still use it after the pool
 * is gone.
 */
#include "platform/worker_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace zobrin::platform {

struct WorkerPool::Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;

  static void work(const std::shared_ptr<Queue>& queue) {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(queue->mutex);
        queue->wake.wait(lock, [&] { return queue->stopping || !queue->tasks.empty(); });
        // The wait also ends when stopping is set, but a worker returns only once the deque is
        // empty. A stopping pool therefore still runs every task queued before the flag was set.
        if (queue->tasks.empty()) return;  // stopping and drained
        task = std::move(queue->tasks.front());
        queue->tasks.pop_front();
      }
      // The task runs outside the lock, so other workers keep taking tasks meanwhile and a task
      // may call spawn without blocking on the mutex.
      task();
    }
  }
};

WorkerPool::WorkerPool(std::size_t threads) : queue_(std::make_shared<Queue>()) {
  // Zero is raised to one, so queued tasks always have a thread to run them.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([queue = queue_] { Queue::work(queue); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(queue_->mutex);
    // The flag is set under the mutex, so a worker cannot test the predicate, miss the flag and
    // then sleep through notify_all.
    queue_->stopping = true;
  }
  queue_->wake.notify_all();
  for (auto& thread : threads_) {
    // A worker that destroys the pool cannot join itself, since joining the calling thread throws.
    // Detaching lets it finish its task, drain the deque and exit on the Queue it still holds.
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

void WorkerPool::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->tasks.push_back(std::move(task));
  }
  queue_->wake.notify_one();
}

}  // namespace zobrin::platform
