/*
 * Turns each co_await in a routine into a recorded wait or a jump between nested routines. A wait
 * is written into the awaiting routine's own promise, and the frame loop tests the wait of the
 * task's leaf before resuming it. Awaiting a child moves the leaf down to it; the child's end
 * moves it back up.
 */
#include "platform/engine/routine.h"

#include "platform/engine/runtime.h"

using P = Routine::promise_type;

coro::coroutine_handle<> P::FinalAwaiter::await_suspend(coro::coroutine_handle<P> h) noexcept {
  P& p = h.promise();
  if (p.parent) {
    // Hand control back to the routine that awaited this one, in the same frame.
    p.task->leaf = p.parent;
    return p.parent;
  }
  // Without a parent this is the root, so its end finishes the whole task.
  if (p.task) p.task->done = true;
  return coro::noop_coroutine();
}

static P::WaitAwaiter SetWait(P* p, RoutineWait::Kind kind, double until,
                              std::function<bool()> pred = {}) {
  p->wait.kind = kind;
  p->wait.until = until;
  p->wait.predicate = std::move(pred);
  Runtime* rt = Runtime::Current();
  p->wait.frame = rt ? rt->frameCount() : 0;
  return P::WaitAwaiter{p};
}

P::WaitAwaiter P::await_transform(NextFrame) { return SetWait(this, RoutineWait::Kind::Frame, 0); }
P::WaitAwaiter P::await_transform(WaitForSeconds w) {
  Runtime* rt = Runtime::Current();
  return SetWait(this, RoutineWait::Kind::GameTime, (rt ? rt->time() : 0) + w.seconds);
}
P::WaitAwaiter P::await_transform(WaitForSecondsRealtime w) {
  Runtime* rt = Runtime::Current();
  return SetWait(this, RoutineWait::Kind::RealTime,
                 (rt ? rt->realtimeSinceStartup() : 0) + w.seconds);
}
P::WaitAwaiter P::await_transform(WaitUntil w) {
  return SetWait(this, RoutineWait::Kind::Until, 0, std::move(w.predicate));
}
P::WaitAwaiter P::await_transform(WaitWhile w) {
  return SetWait(this, RoutineWait::Kind::While, 0, std::move(w.predicate));
}

coro::coroutine_handle<> P::ChildAwaiter::await_suspend(coro::coroutine_handle<P> parent) {
  Routine::Handle h = child.handle_;
  h.promise().parent = parent;
  h.promise().task = parent.promise().task;
  // Set before the child runs, since its first wait now decides when the task resumes.
  if (h.promise().task) h.promise().task->leaf = h;
  return h;
}

void P::ChildAwaiter::await_resume() {
  // Rethrown here, a child's error surfaces at the parent's co_await, where the parent may catch
  // it.
  if (child.handle_ && child.handle_.promise().error)
    std::rethrow_exception(child.handle_.promise().error);
}
