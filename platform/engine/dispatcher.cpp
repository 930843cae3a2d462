/*
 * Queues work under a lock but runs it outside, so a running item can call Post without deadlock.
 */
#include "platform/engine/dispatcher.h"

void MainThreadDispatcher::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

size_t MainThreadDispatcher::Drain() {
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return 0;
    // Leaves queue_ empty for work posted during the run.
    running_.swap(queue_);
  }
  size_t n = running_.size();
  for (auto& work : running_) work();
  running_.clear();
  return n;
}

size_t MainThreadDispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}
