#pragma once
// Resumable step routines on C++20 coroutines. A member function returning Routine may
// co_await NextFrame{}, WaitForSeconds{t} (game time), WaitForSecondsRealtime{t},
// WaitUntil{predicate}, or another Routine (which runs to its end first).
#include "platform/engine/coroutine.h"
#include <exception>
#include <functional>
#include <memory>
#include <utility>

struct NextFrame {};
struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

struct RoutineTask;

// What the innermost running routine waits for.
struct RoutineWait {
  enum class Kind { None, Frame, GameTime, RealTime, Until, While };
  Kind kind = Kind::None;
  double until = 0;
  long long frame = 0;  // the frame the wait began in (NextFrame resumes on a later one)
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;
    coro::coroutine_handle<promise_type> parent;
    RoutineWait wait;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct WaitAwaiter {
      promise_type* self;
      bool await_ready() { return false; }
      void await_suspend(coro::coroutine_handle<>) {}
      void await_resume() {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(WaitWhile w);

    struct ChildAwaiter;
    ChildAwaiter await_transform(Routine&& child);
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct Routine::promise_type::ChildAwaiter {
  Routine child;
  bool await_ready() { return !child.handle_ || child.handle_.done(); }
  coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> parent);
  void await_resume();
};
inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return ChildAwaiter{std::move(child)};
}

// One started routine (the root of a chain of nested routines) and its owner.
struct RoutineTask {
  Routine::Handle root;
  Routine::Handle leaf;  // the innermost routine, whose wait decides when to resume
  class Behaviour* owner = nullptr;
  std::shared_ptr<struct AliveBlock> ownerAlive;
  uint64_t id = 0;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

// Returned by StartCoroutine; StopCoroutine takes it.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};
