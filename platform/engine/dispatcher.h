#pragma once
// Hands work from SDK worker threads to the frame loop. Post is thread-safe; Drain runs on
// the frame-loop thread once a frame, so callbacks never touch game state off that thread.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class MainThreadDispatcher {
 public:
  MainThreadDispatcher() : owner_(std::this_thread::get_id()) {}
  void Post(std::function<void()> work);
  // Runs everything posted so far (work posted while draining waits for the next drain).
  // Returns how many items ran.
  size_t Drain();
  size_t pending() const;
  bool OnMainThread() const { return std::this_thread::get_id() == owner_; }
  void SetOwnerThread(std::thread::id id) { owner_ = id; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;
  std::thread::id owner_;
};
