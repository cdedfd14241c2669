// The asynchronous run time: a fixed set of worker threads for facility and plugin work.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace zobrin::platform {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Runs the tasks already queued, then joins the workers (a worker that destroys the pool itself is
  // detached instead; the queue outlives the pool for it).
  ~WorkerPool();

  // Any thread. Tasks run in any order relative to each other.
  void spawn(std::function<void()> task);

 private:
  struct Queue;
  std::shared_ptr<Queue> queue_;
  std::vector<std::thread> threads_;
};

}  // namespace zobrin::platform
