#pragma once
// A thread that can be asked to stop, in both standard libraries (the browser's libc++ 13
// has neither std::jthread nor std::stop_token). The thread's function takes a StopToken;
// destroying a joinable StopThread asks it to stop and joins it.
#include <atomic>
#include <memory>
#include <thread>
#include <utility>

class StopToken {
 public:
  StopToken() = default;  // never stops
  bool stop_requested() const { return flag_ && flag_->load(std::memory_order_acquire); }
  bool stop_possible() const { return flag_ != nullptr; }

 private:
  friend class StopSource;
  explicit StopToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

class StopSource {
 public:
  StopSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
  StopToken token() const { return StopToken(flag_); }
  void request_stop() { flag_->store(true, std::memory_order_release); }
  bool stop_requested() const { return flag_->load(std::memory_order_acquire); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

class StopThread {
 public:
  StopThread() = default;
  template <class F>
  explicit StopThread(F&& f) : source_(), thread_(std::forward<F>(f), source_.token()) {}
  StopThread(StopThread&&) noexcept = default;
  StopThread& operator=(StopThread&& o) noexcept {
    if (this != &o) {
      Finish();
      source_ = std::move(o.source_);
      thread_ = std::move(o.thread_);
    }
    return *this;
  }
  ~StopThread() { Finish(); }

  bool joinable() const { return thread_.joinable(); }
  void join() { thread_.join(); }
  void detach() { thread_.detach(); }
  void request_stop() { source_.request_stop(); }
  StopToken get_stop_token() const { return source_.token(); }

 private:
  void Finish() {
    if (!thread_.joinable()) return;
    source_.request_stop();
    thread_.join();
  }
  StopSource source_;
  std::thread thread_;
};
