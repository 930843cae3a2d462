#pragma once
// Real outside I/O under a virtual clock. A headless run plays seconds of game time in
// milliseconds; a real request (remote configuration over HTTP) takes real time. While one is
// in flight the frame loop may not let the virtual clock run ahead of wall time, so a
// request of 20 ms lands about 20 ms of game time later, as on a device, and its timeouts
// mean the same in both clocks. With no request in flight nothing waits.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

class RealIoGate {
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<int> open{0};  // read without the lock by every frame
    double anchorVirtual = 0;  // the virtual clock when the first open request began
    std::chrono::steady_clock::time_point anchorWall;
  };

 public:
  // Held for as long as one request is in flight; released on any thread, at the latest
  // when it is destroyed. Safe to outlive the gate.
  class Ticket {
   public:
    Ticket() = default;
    explicit Ticket(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Ticket(Ticket&&) = default;
    Ticket& operator=(Ticket&& other) {
      Release();
      state_ = std::move(other.state_);
      return *this;
    }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { Release(); }
    void Release() {
      if (!state_) return;
      {
        std::lock_guard lock(state_->mutex);
        --state_->open;
      }
      state_->done.notify_all();
      state_.reset();
    }

   private:
    std::shared_ptr<State> state_;
  };

  // A request begins, on the frame loop, at virtual time `virtualNow`.
  Ticket Begin(double virtualNow) {
    std::lock_guard lock(state_->mutex);
    if (state_->open++ == 0) {
      state_->anchorVirtual = virtualNow;
      state_->anchorWall = std::chrono::steady_clock::now();
    }
    return Ticket(state_);
  }

  // Before the virtual clock moves from `virtualNow` by `step`: waits until wall time has
  // caught up with the new virtual time, or until no request is in flight any more.
  void Pace(double virtualNow, double step) {
    if (state_->open.load(std::memory_order_acquire) == 0) return;  // the usual frame
    std::unique_lock lock(state_->mutex);
    if (state_->open == 0) return;
    double ahead = virtualNow + step - state_->anchorVirtual;
    if (!(ahead > 0)) return;
    auto until =
        state_->anchorWall + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(ahead));
    state_->done.wait_until(lock, until, [&] { return state_->open == 0; });
  }

  bool busy() const {
    std::lock_guard lock(state_->mutex);
    return state_->open > 0;
  }

 private:
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
