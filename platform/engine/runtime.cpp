/*
 * Runs the game one frame at a time: it moves the clocks, calls the behaviours phase by phase,
 * then frees destroyed objects and switches scenes. Destroy and LoadScene record a request that
 * the end of the frame carries out, because callbacks run while the lists of behaviours are being
 * walked. Delayed calls and routines wait in their own queues until their phase finds them due.
 * While a template or a scene is being built, Awake is held back until the outermost construction
 * ends.
 */
#include "platform/engine/runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/engine/datetime.h"

#include "platform/engine/run_static.h"

namespace {
Runtime* g_current = nullptr;
// Longest step the game sees: after a frame of 2 s, game time moves by a third of a second at time
// scale 1.
constexpr float kMaxFrame = 1.0f / 3.0f;
// Bounds the catch-up work of one frame. With a fixed step of 0.01 s, a capped frame of 1/3 s
// would need 33 steps; 20 run and the rest is dropped.
constexpr int kMaxFixedStepsPerFrame = 20;
}  // namespace

double RealClock::Now() const {
  using namespace std::chrono;
  // A steady clock never goes back when the system time is changed, but its zero point is
  // arbitrary, so just differences between two readings mean anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Runtime* Runtime::Current() { return g_current; }

Runtime::Runtime(RuntimeConfig config)
    : store_(std::move(config.store)),
      clock_(config.clock ? std::move(config.clock) : std::make_unique<VirtualClock>()),
      urlOpener_(std::make_unique<RecordingUrlOpener>()),
      version_(config.version),
      reachability_(config.network),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight),
      systemMemoryMB_(config.systemMemoryMB) {
  // Checked before the current runtime is replaced, so a refused construction leaves the previous
  // one in charge.
  if (!store_) throw std::invalid_argument("Runtime needs a settings store");
  // Remembered for the destructor, which puts it back; nested runtimes therefore have to be
  // destroyed in the reverse order of their construction.
  previous_ = g_current;
  g_current = this;
  SetCurrentLogger(&logger_);
  RunStaticBase::ResetAll();
  // A seed of 0 asks for a random one. Either way seed_ keeps the seed that was used.
  seed_ = config.seed ? config.seed : std::random_device{}();
  random_.seed(seed_);
  clockStart_ = lastFrameClock_ = clock_->Now();
  // The configured start is in seconds with separate milliseconds: 100 and 250 give 100250. A
  // start of 0 means the system's present time.
  wallStartMs_ = config.wallClockStart
                     ? config.wallClockStart * 1000 + config.wallClockStartMilliseconds
                     : std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  // Keeps the start inside the range DateTime can show, which the sum in utcNowMilliseconds relies
  // on.
  wallStartMs_ = std::clamp<int64_t>(wallStartMs_, 0, DateTime::kMaxMilliseconds);
  utcOffset_ = config.utcOffsetSeconds;
  activeScene_ = std::make_unique<Scene>();
  activeScene_->isLoaded = true;
  persistent_.name = "DontDestroyOnLoad";
  persistent_.isLoaded = true;
  // Null when the clock is of another kind; Frame then neither advances it nor paces it against
  // real requests.
  virtualClock_ = dynamic_cast<VirtualClock*>(clock_.get());
}

Runtime::~Runtime() {
  // Quitting: every object gets OnDisable and OnDestroy, then services go in reverse order.
  g_current = this;
  SetCurrentLogger(&logger_);
  try {
    // Marking the roots is enough, since DestroyPending collects their children.
    for (GameObject* o : objects_)
      if (o && !o->transform_.parent()) MarkForDestroy(*o);
    DestroyPending();
  } catch (...) {
    // Out of memory while quitting (a destructor must not throw): no more callbacks, only
    // the objects freed.
    FreeObjectsQuietly();
  }
  // Destroying a root frame frees its nested routines too: each child is held by an awaiter inside
  // its parent's frame.
  for (auto& t : tasks_)
    if (t->root) t->root.destroy();
  tasks_.clear();
  frameServices_.clear();
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
    for (auto& [key, svc] : services_)
      if (svc.get() == *it) {
        // Gone before it is destroyed, so a later service's teardown finds nothing there.
        std::replace(serviceSlots_.begin(), serviceSlots_.end(), svc.get(), static_cast<RuntimeService*>(nullptr));
        svc.reset();
        break;
      }
  }
  services_.clear();
  serviceSlots_.clear();
  g_current = previous_;
  SetCurrentLogger(previous_ ? &previous_->logger_ : nullptr);
}

void Runtime::ReportGameError(const char* what, const char* message) {
  // Errors from game code are counted and logged here, and the run goes on.
  ++gameErrors_;
  logger_.Write(LogLevel::Error, std::string(what) + ": " + message);
}

// ---------------------------------------------------------------- time

namespace {
// Milliseconds of clock time since start; a run lasting past 9999 is not a concern, but a
// clock that says so must not overflow.
int64_t ElapsedMs(double seconds) {
  // Rounds down, so 1.2345 s gives 1234 ms. The negated test below also turns NaN into 0, and the
  // upper limit is compared as a double because converting an out-of-range double to an integer is
  // undefined.
  double ms = std::floor(seconds * 1000.0);
  if (!(ms > 0)) return 0;
  return ms < static_cast<double>(DateTime::kMaxMilliseconds) ? static_cast<int64_t>(ms)
                                                              : DateTime::kMaxMilliseconds;
}
}  // namespace

// Wall time is the start, plus the clock time elapsed, plus the jumps made by AdvanceWallClock,
// clamped to the range of DateTime.
int64_t Runtime::utcNowMilliseconds() const {
  // Each term is within the range, so the sum cannot overflow.
  return std::clamp<int64_t>(wallStartMs_ + ElapsedMs(realtimeSinceStartup()) + wallJumpMs_, 0,
                             DateTime::kMaxMilliseconds);
}

int64_t Runtime::utcNowSeconds() const { return utcNowMilliseconds() / 1000; }

void Runtime::SetWallClock(int64_t utcSeconds) {
  int64_t target = std::clamp<int64_t>(utcSeconds, 0, DateTime::kMaxSeconds) * 1000;
  // Moves the start back by the time already elapsed, so the sum reads the target now and keeps
  // running. Setting 100 s after 5 s of running stores 95000 ms. Earlier jumps are dropped, as
  // they would be added on top.
  wallStartMs_ = target - ElapsedMs(realtimeSinceStartup());
  wallJumpMs_ = 0;
}

// Moves the wall clock without touching game time. The jump stored is what is left after clamping:
// at 2000 ms, a step of -5 s adds -2000 and the clock reads 0. Infinite or NaN steps are ignored.
void Runtime::AdvanceWallClock(double seconds) {
  if (!std::isfinite(seconds)) return;
  int64_t now = utcNowMilliseconds();
  double target = static_cast<double>(now) + std::round(seconds * 1000.0);
  target = std::clamp(target, 0.0, static_cast<double>(DateTime::kMaxMilliseconds));
  wallJumpMs_ += static_cast<int64_t>(target) - now;
}

void Runtime::SetResolution(int w, int h, bool full) {
  // A size that is not positive rejects the whole request, including the full-screen flag.
  if (w <= 0 || h <= 0) return;
  screenWidth_ = w;
  screenHeight_ = h;
  fullScreen_ = full;
}

void Runtime::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Runtime::RunHooks(FramePhase phase) {
  // By index: a service created on first use during the pass joins it.
  for (size_t i = 0; i < frameServices_.size(); ++i) {
    FrameService* s = frameServices_[i];
    Guard("frame service", [&] {
      switch (phase) {
        case FramePhase::BeginFrame: s->BeginFrame(*this); break;
        case FramePhase::Physics: s->FixedStep(*this); break;
        case FramePhase::Animation: s->Animate(*this); break;
        case FramePhase::Render: s->Render(*this); break;
        case FramePhase::EndFrame: s->EndFrame(*this); break;
      }
    });
  }
  // Plain hooks run after the frame services of the same phase, in the order they were added. A
  // hook added to this phase during the pass still runs in it.
  auto& list = hooks_[static_cast<int>(phase)];
  for (size_t i = 0; i < list.size(); ++i) Guard("frame hook", [&] { list[i](); });
}

// ---------------------------------------------------------------- frame loop

void Runtime::Frame() {
  double now = clock_->Now();
  double dt = now - lastFrameClock_;
  // A clock that went back gives a step of 0, not a negative one.
  Frame(dt < 0 ? 0 : dt);
}

void Runtime::Frame(double seconds) {
  // Claimed again on every frame, so game code that asks for the current runtime gets the one
  // being stepped even when several exist.
  g_current = this;
  SetCurrentLogger(&logger_);
  if (virtualClock_) {
    // Has to come before the advance: Pace takes the time before the step and may block here until
    // wall time catches up with an open request.
    realIo_.Pace(virtualClock_->Now(), seconds);
    virtualClock_->Advance(seconds);
  }
  lastFrameClock_ = clock_->Now();

  // The clock moved by the full step above, but both game times take the capped one. A step of 2 s
  // at time scale 0.5 adds 0.333 to unscaledTime_ and 0.167 to time_; at scale 0 only the unscaled
  // time moves.
  unscaledDeltaTime_ = static_cast<float>(std::min<double>(seconds, kMaxFrame));
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  time_ += deltaTime_;
  unscaledTime_ += unscaledDeltaTime_;
  ++frameCount_;

  // 1. Input, and SDK callbacks handed over since the last frame.
  RunHooks(FramePhase::BeginFrame);
  dispatcher_.Drain();
  // 2. Start for everything that has not started.
  RunStarts();
  // 3. Fixed steps.
  RunFixedSteps();
  // 4. Update.
  RunUpdates(updaters_, Behaviour::kSkipUpdate, &Behaviour::Update);
  // 5. Delayed calls, then routines.
  RunInvokes();
  RunRoutines();
  // 6. Animation.
  RunHooks(FramePhase::Animation);
  // 7. LateUpdate.
  RunUpdates(lateUpdaters_, Behaviour::kSkipLateUpdate, &Behaviour::LateUpdate);
  // 8. Render and OnGUI.
  RunHooks(FramePhase::Render);
  // 9. End of frame: destroys, scene loads, load progress.
  for (size_t i = 0; i < delayedDestroys_.size();) {
    // Due times are in game time, so a time scale of 0 also holds these back.
    if (delayedDestroys_[i].due <= time_) {
      // The alive block is empty if the target died earlier; the entry is then just dropped.
      if (Object* o = delayedDestroys_[i].alive->ptr) Destroy(o, 0);
      // The last entry fills the gap, and i stays where it is so that entry is tested too. The
      // order of the list carries no meaning.
      delayedDestroys_[i] = std::move(delayedDestroys_.back());
      delayedDestroys_.pop_back();
    } else {
      ++i;
    }
  }
  DestroyPending();
  if (pendingLoad_) {
    const BuildListEntry* entry = pendingLoad_;
    // Cleared before the load, because code run while the new scene is built may call LoadScene;
    // that request then survives until the end of the next frame.
    pendingLoad_ = nullptr;
    FinishSceneLoad(*entry);
  }
  ProgressAsyncLoads();
  RunHooks(FramePhase::EndFrame);
  Compact();
}

void Runtime::RunStarts() {
  if (startQueue_.empty()) return;
  std::vector<Behaviour*> queue;
  // Behaviours awakened by a Start land in the emptied startQueue_ and get their own Start on the
  // next frame.
  queue.swap(startQueue_);
  for (size_t i = 0; i < queue.size(); ++i) {
    Behaviour* b = queue[i];
    if (!b || b->destroyPending_ || b->started_) continue;
    if (b->awoken_ && b->enabled_ && b->owner_->activeInHierarchy_) {
      // RunUpdates skips behaviours without this flag, so no Update comes before Start.
      b->started_ = true;
      Guard("Start", [&] { b->Start(); });
    } else {
      startQueue_.push_back(b);  // starts once it is enabled and active
    }
  }
}

void Runtime::RunFixedSteps() {
  // Game time is saved up and spent in whole steps. With a fixed step of 0.02, a frame of 0.05
  // runs two steps and leaves 0.01 for the next frame.
  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  while (fixedAccumulator_ >= fixedDeltaTime_ && steps < kMaxFixedStepsPerFrame) {
    inFixedStep_ = true;
    RunUpdates(fixedUpdaters_, Behaviour::kSkipFixedUpdate, &Behaviour::FixedUpdate);
    RunHooks(FramePhase::Physics);
    inFixedStep_ = false;
    fixedAccumulator_ -= fixedDeltaTime_;
    ++steps;
  }
  // At the limit the remaining time is forgotten; carried over, it would make the following frames
  // run at the limit as well.
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;
}

void Runtime::RunUpdates(std::vector<Behaviour*>& list, unsigned skipBit,
                         void (Behaviour::*fn)()) {
  // The length is fixed up front, so behaviours added during the pass wait for the next one.
  // Entries are set to null rather than erased, which keeps the indexes valid until Compact.
  const size_t n = list.size();
  size_t i = 0;
  while (i < n) {
    // The try block surrounds the loop, not each call. After an exception, i still names the
    // behaviour that threw; it is reported and stepped over, and the outer loop enters the block
    // again for the rest.
    try {
      for (; i < n; ++i) {
        Behaviour* b = list[i];
        if (!b) continue;
        if (!b->enabled_ || !b->started_ || !b->ownerActive_) continue;
        (b->*fn)();
        if (b->skip_ & skipBit) {
          // The base callback ran: this behaviour has nothing to do in this phase.
          list[i] = nullptr;
          needsCompaction_ = true;
        }
      }
    } catch (const std::exception& e) {
      Behaviour* b = list[i];
      ReportGameError(b ? b->type_->name.c_str() : "update", e.what());
      ++i;
    }
  }
}

// ---------------------------------------------------------------- delayed calls

void Runtime::PushInvoke(double due, InvokeEntry entry) {
  // Entries live in reusable slots while the heap sorts small keys that name a slot, so heap moves
  // never copy the method name.
  uint32_t slot;
  if (!freeInvokeSlots_.empty()) {
    slot = freeInvokeSlots_.back();
    freeInvokeSlots_.pop_back();
    invokeSlots_[slot] = std::move(entry);
  } else {
    slot = static_cast<uint32_t>(invokeSlots_.size());
    invokeSlots_.push_back(std::move(entry));
  }
  invokeSlots_[slot].used = true;
  // Counts the slots that point at this behaviour, so DestroyPending can tell whether it must
  // search them at all.
  ++invokeSlots_[slot].target->pendingInvokes_;
  invokeHeap_.push_back(InvokeKey{due, invokeSeq_++, slot});
  std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), InvokeLater{});
}

void Runtime::ReleaseInvokeSlot(uint32_t slot) {
  InvokeEntry& e = invokeSlots_[slot];
  // Once targetGone is set the count has already been lowered and the pointer may be stale, so it
  // must not be followed.
  if (!e.targetGone) --e.target->pendingInvokes_;
  e.used = false;
  freeInvokeSlots_.push_back(slot);
}

void Runtime::Invoke(Behaviour& b, const std::string& method, float delay, float rate) {
  if (rate == 0.0f) {  // negative: once
    logger_.Write(LogLevel::Error, "Invoke repeat rate has to be larger than 0.00001F");
    return;
  }
  // While a scene is being built, a name that cannot be called is noted at once and logged after
  // the build. The call is scheduled all the same.
  if (buildingScene_) {
    const MethodInfo* m = b.type_->FindMethod(method);
    if (!m || m->kind != ArgKind::None) {
      const char* why = m ? ", which takes an argument" : ", which is not bound";
      wiringProblems_.push_back("'" + b.owner_->name + "' schedules " + b.type_->name + "." +
                                method + why);
    }
  }
  // A negative delay counts as 0. A call scheduled from Update with no delay runs later in the
  // same frame, as delayed calls come after the updates.
  PushInvoke(time_ + std::max(0.0f, delay),
             InvokeEntry{rate, b.invokeGeneration_, &b, method});
}

// Cancels every pending call without a search: each entry holds the generation it was scheduled
// in, and RunInvokes discards those that no longer match once they are due.
void Runtime::CancelInvoke(Behaviour& b) { ++b.invokeGeneration_; }

void Runtime::CancelInvoke(Behaviour& b, const std::string& method) {
  // Only marks the entries; their keys stay in the heap and the slots are released when due.
  for (auto& e : invokeSlots_)
    if (e.used && !e.targetGone && e.target == &b && e.method == method) e.cancelled = true;
}

bool Runtime::IsInvoking(const Behaviour& b, const std::string* method) const {
  // A null method asks about calls of any name. A one-time call no longer counts while it runs,
  // because its slot is released first; a repeating one still does.
  for (auto& e : invokeSlots_) {
    if (!e.used || e.cancelled || e.targetGone || e.target != &b ||
        e.generation != b.invokeGeneration_)
      continue;
    if (!method || e.method == *method) return true;
  }
  return false;
}

void Runtime::RunInvokes() {
  const uint64_t seqLimit = invokeSeq_;  // calls scheduled now wait for the next frame
  while (!invokeHeap_.empty()) {
    const InvokeKey top = invokeHeap_.front();
    // The front of the heap is the call due first, so the loop can stop at one that is not due.
    // The sequence test also holds a repeating call to one run a frame, however far behind it is.
    if (top.due > time_ || top.seq >= seqLimit) break;
    std::pop_heap(invokeHeap_.begin(), invokeHeap_.end(), InvokeLater{});
    invokeHeap_.pop_back();
    InvokeEntry& e = invokeSlots_[top.slot];
    Behaviour* target = e.target;
    // The order of the tests matters: targetGone is checked before the target is read, since a
    // gone target has been freed.
    bool live = !e.cancelled && !e.targetGone && e.generation == target->invokeGeneration_ &&
                !target->destroyPending_;
    if (!live || e.rate <= 0) {
      // The slot is free again; what the call needs is copied below first.
      ReleaseInvokeSlot(top.slot);
      if (!live) continue;
    } else {
      // Repeating: reschedule first so the call may cancel itself.
      invokeHeap_.push_back(InvokeKey{top.due + e.rate, invokeSeq_++, top.slot});
      std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), InvokeLater{});
    }
    // The call may schedule more and move the slots: keep the name, not the slot.
    std::string method = e.method;
    // The name is looked up at each call, and just methods without an argument qualify. A
    // repeating call with a bad name stays scheduled and logs the error every time.
    const MethodInfo* m = target->type_->FindMethod(method);
    if (!m || m->kind != ArgKind::None) {
      logger_.Write(LogLevel::Error, "Trying to Invoke method: " + target->type_->name + "." +
                                         method + " couldn't be called.");
      continue;
    }
    try {
      m->call(*target, MethodArg{});
    } catch (const std::exception& ex) {
      ReportGameError((target->type_->name + "." + method).c_str(), ex.what());
    }
  }
}

// ---------------------------------------------------------------- routines

void StartRoutineOn(Component& c, Routine routine) {
  // On a component that is no Behaviour, the routine is destroyed without having run a step,
  // because routines start suspended.
  if (auto* b = dynamic_cast<Behaviour*>(&c)) b->StartCoroutine(std::move(routine));
}

RoutineHandle Runtime::StartRoutine(Behaviour& owner, Routine routine) {
  // From here the raw handle is owned by this function, so the refusal below has to destroy it by
  // hand.
  Routine::Handle h = routine.release();
  if (!h) return {};
  if (!owner.owner_->activeInHierarchy_ || owner.destroyPending_) {
    h.destroy();
    logger_.Write(LogLevel::Error, "Coroutine couldn't be started because the the game object '" +
                                       owner.owner_->name + "' is inactive!");
    return {};
  }
  auto task = std::make_unique<RoutineTask>();
  task->root = task->leaf = h;
  task->owner = &owner;
  // Outlives the owner, which lets RunRoutines see that the owner is gone without touching it.
  task->ownerAlive = owner.aliveBlock();
  task->id = nextTaskId_++;
  h.promise().task = task.get();
  // Stays valid while the routine starts others and tasks_ grows, since the vector holds pointers
  // to the tasks.
  RoutineTask& t = *task;
  tasks_.push_back(std::move(task));
  // The first step runs right away, up to the first wait, before the caller gets its handle.
  ResumeTask(t);
  return RoutineHandle{t.id};
}

void Runtime::ResumeTask(RoutineTask& t) {
  // Tells StopTask that the frame is executing and must not be destroyed under its own feet.
  t.running = true;
  t.leaf.resume();
  t.running = false;
  // A child's error is rethrown in its parent, so an error nobody caught ends up in the root and
  // is reported once, here.
  if (t.done && t.root && t.root.promise().error) {
    try {
      std::rethrow_exception(t.root.promise().error);
    } catch (const std::exception& e) {
      ReportGameError("routine", e.what());
    } catch (...) {
      ReportGameError("routine", "unknown error");
    }
  }
  if (t.stopRequested) t.done = true;
  if (t.done && t.root) {
    // A finished root stays suspended at its end and does not free itself.
    t.root.destroy();
    t.root = t.leaf = {};
  }
}

bool Runtime::WaitOver(const RoutineWait& w) const {
  switch (w.kind) {
    case RoutineWait::Kind::None: return true;
    // A NextFrame wait begun in Update of frame 7 ends in frame 8, whereas a WaitForSeconds of 0
    // begun there is already over when routines run later in frame 7.
    case RoutineWait::Kind::Frame: return frameCount_ > w.frame;
    case RoutineWait::Kind::GameTime: return time_ >= w.until;
    case RoutineWait::Kind::RealTime: return realtimeSinceStartup() >= w.until;
    // An empty predicate never ends this wait, but ends the opposite one below at once.
    case RoutineWait::Kind::Until: return w.predicate && w.predicate();
    case RoutineWait::Kind::While: return !w.predicate || !w.predicate();
  }
  return true;
}

void Runtime::RunRoutines() {
  // Routines started during this pass have already run their first step and are looked at again on
  // the next frame.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineTask& t = *tasks_[i];
    if (t.done || !t.root) continue;
    // The owner is gone, so the routine may not run again; the cleanup below destroys its frame.
    if (!t.ownerAlive->ptr) {
      t.done = true;
      continue;
    }
    bool over = false;
    try {
      over = WaitOver(t.leaf.promise().wait);
    } catch (const std::exception& e) {
      // A predicate that throws ends its routine instead of throwing again on every frame.
      ReportGameError("routine wait", e.what());
      t.stopRequested = true;
      over = false;
      t.done = true;
    }
    if (over) ResumeTask(t);
  }
  // A task still running is kept even when done, as its frame is on the call stack.
  std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) {
    if (!t->done) return false;
    if (t->root && !t->running) t->root.destroy();
    return !t->running;
  });
}

// A routine that is running finishes its step first; others end now.
static void StopTask(RoutineTask& t) {
  if (t.running) {
    // ResumeTask acts on this once the step returns.
    t.stopRequested = true;
    return;
  }
  t.done = true;
  if (t.root) t.root.destroy();
  t.root = t.leaf = {};
}

void Runtime::StopRoutine(const RoutineHandle& handle) {
  for (auto& t : tasks_)
    if (t->id == handle.id && !t->done) StopTask(*t);
}

void Runtime::StopRoutines(const Behaviour& owner) {
  for (auto& t : tasks_)
    if (t->owner == &owner && !t->done) StopTask(*t);
}

// ---------------------------------------------------------------- objects

void Runtime::RegisterObject(GameObject& o) {
  // The list holds the owning pointers, in order of creation; DestroyPending deletes the objects.
  objects_.push_back(&o);
  ++structureVersion_;
}

GameObject& Runtime::CreateObject(const std::string& name, Transform* parent) {
  auto* o = new GameObject(*this, name);
  RegisterObject(*o);
  if (parent) {
    // A child takes over its parent's scene and active state, so one created under a persistent
    // object is persistent as well.
    o->scene_ = parent->gameObject().scene_;
    o->transform_.parent_ = parent;
    parent->children_.push_back(&o->transform_);
    o->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  } else {
    o->scene_ = activeScene_.get();
    activeScene_->roots.push_back(o);
  }
  return *o;
}

void Runtime::OnComponentAdded(Component& c) {
  ++structureVersion_;
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  // Every behaviour joins all the passes at first. RunUpdates drops it from an update list after
  // its first call there shows that it has nothing to do.
  behaviours_.push_back(b);
  updaters_.push_back(b);
  lateUpdaters_.push_back(b);
  fixedUpdaters_.push_back(b);
  guiUsers_.push_back(b);
  // During construction Awake has to wait, because the object's other components and children may
  // not exist yet.
  if (constructionDepth_ > 0)
    awakeQueue_.push_back(b);
  else
    ActivateLifecycle(*b);
}

void Runtime::EndConstruction() {
  // Constructions nest, and only the outermost end wakes the queue. By then the depth is 0, so a
  // component added from an Awake is activated immediately.
  if (--constructionDepth_ > 0) return;
  std::vector<Behaviour*> queue;
  queue.swap(awakeQueue_);
  for (Behaviour* b : queue)
    if (!b->destroyPending_) ActivateLifecycle(*b);
}

void Runtime::ActivateLifecycle(Behaviour& b) {
  if (!b.owner_->activeInHierarchy_ || b.destroyPending_) return;
  // Awake runs once, when the object is first active, even for a disabled behaviour. The
  // conditions are tested again afterwards because Awake may disable, deactivate or destroy its
  // own object.
  if (!b.awoken_) RunAwake(b);
  if (b.enabled_ && !b.onEnabled_ && b.owner_->activeInHierarchy_ && !b.destroyPending_)
    RunOnEnable(b);
}

void Runtime::RunAwake(Behaviour& b) {
  // Set before the callback, so an Awake that toggles its object's active state is not run a
  // second time.
  b.awoken_ = true;
  startQueue_.push_back(&b);
  Guard("Awake", [&] { b.Awake(); });
}

void Runtime::RunOnEnable(Behaviour& b) {
  // Also set first: a behaviour that disables itself inside OnEnable then gets its matching
  // OnDisable.
  b.onEnabled_ = true;
  Guard("OnEnable", [&] { b.OnEnable(); });
}

void Runtime::RunOnDisable(Behaviour& b) {
  b.onEnabled_ = false;
  Guard("OnDisable", [&] { b.OnDisable(); });
}

void Runtime::SetObjectActive(GameObject& o, bool on) {
  if (o.activeSelf_ == on) return;
  o.activeSelf_ = on;
  Transform* p = o.transform_.parent();
  // activeSelf_ is the object's own switch; whether it is really active also depends on its
  // ancestors. Switching on a child of an inactive parent changes nothing until the parent is
  // activated.
  PropagateActive(o, p ? p->gameObject().activeInHierarchy_ : true);
}

void Runtime::PropagateActive(GameObject& o, bool parentActive) {
  bool now = parentActive && o.activeSelf_;
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  // Every component learns the new state before the first callback runs, since RunUpdates reads
  // this copy instead of asking the owner.
  for (auto& c : o.components_)
    if (auto* b = ComponentAs<Behaviour>(c.get())) b->ownerActive_ = now;
  // Components may add components or children while we walk: iterate by index.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    auto* b = ComponentAs<Behaviour>(o.components_[i].get());
    if (!b || b->destroyPending_) continue;
    if (now) {
      if (constructionDepth_ > 0 && !b->awoken_) continue;  // awakened when construction ends
      ActivateLifecycle(*b);
    } else {
      if (b->onEnabled_) RunOnDisable(*b);
      // Stopped for good: activating the object again does not bring its routines back. Delayed
      // calls are left alone and still run while the object is inactive.
      StopRoutines(*b);
    }
    if (o.activeInHierarchy_ != now) return;  // a callback flipped it back
  }
  for (size_t i = 0; i < o.transform_.children_.size(); ++i)
    PropagateActive(o.transform_.children_[i]->gameObject(), o.activeInHierarchy_);
}

void Runtime::SetBehaviourEnabled(Behaviour& b, bool on) {
  if (b.enabled_ == on) return;
  b.enabled_ = on;
  if (!b.owner_->activeInHierarchy_ || b.destroyPending_) return;
  if (on) {
    if (constructionDepth_ > 0 && !b.awoken_) return;
    ActivateLifecycle(b);
  } else if (b.onEnabled_) {
    // Unlike deactivating the object, disabling a behaviour leaves its routines running.
    RunOnDisable(b);
  }
}

GameObject* Runtime::BuildFromPrefab(const PrefabRef& prefab, const std::string& name,
                                     Vector3 position, Quaternion rotation, Transform* parent) {
  // Keeps every Awake waiting until the object is built and placed, so Awake sees the final
  // position and all components.
  BeginConstruction();
  GameObject& root = CreateObject(name, parent);
  // Remembered so that this object can itself be the original of a later copy.
  root.prefab_ = prefab;
  try {
    if (prefab->build) prefab->build(root);
  } catch (const std::exception& e) {
    // The object is kept with whatever was built before the error.
    ReportGameError(("Instantiate " + prefab->name).c_str(), e.what());
  }
  // Applied after the build, so these values win over a placement the template gave its root.
  root.transform_.SetPosition(position);
  root.transform_.SetRotation(rotation);
  EndConstruction();
  return &root;
}

GameObject& Runtime::Instantiate(const PrefabRef& prefab, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
  if (!prefab) throw NullReferenceError("Instantiate: the template is missing");
  return *BuildFromPrefab(prefab, prefab->name + "(Clone)", position, rotation, parent);
}

GameObject* Runtime::Instantiate(GameObject& original) {
  return Instantiate(original, original.transform_.position(), original.transform_.rotation(),
                     original.transform_.parent());
}

GameObject* Runtime::Instantiate(GameObject& original, Vector3 position, Quaternion rotation,
                                 Transform* parent) {
  // A copy is made by running the template again, so changes made to the original since are not
  // carried over, apart from its name and its own active switch.
  if (!original.prefab_) {
    logger_.Write(LogLevel::Error,
                  "Instantiate: \"" + original.name + "\" was not made from a template");
    return nullptr;
  }
  // An outer construction, so that the copy of an inactive original is switched off before any
  // Awake; its Awake then waits until it is activated.
  BeginConstruction();
  GameObject* copy =
      BuildFromPrefab(original.prefab_, original.name + "(Clone)", position, rotation, parent);
  if (!original.activeSelf_) copy->SetActive(false);
  EndConstruction();
  return copy;
}

void Runtime::Destroy(Object* object, float delay) {
  if (!object || object->destroyed()) return;
  if (delay > 0) {
    // Holds the alive block rather than the pointer, as the object may die by other means before
    // the delay is over.
    delayedDestroys_.push_back(DelayedDestroy{time_ + delay, object->aliveBlock()});
    return;
  }
  if (auto* o = dynamic_cast<GameObject*>(object))
    MarkForDestroy(*o);
  else if (auto* c = dynamic_cast<Component*>(object))
    MarkForDestroy(*c);
}

void Runtime::MarkForDestroy(GameObject& o) {
  // Only this object is marked; DestroyPending marks everything below it. Asking twice has no
  // further effect.
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  ++structureVersion_;  // it drops out of the lookups over every object at once
  destroyQueue_.push_back(&o);
}

void Runtime::MarkForDestroy(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (b->destroyPending_) return;
  }
  // A marked component carries no flag yet, so the queue itself is searched; a duplicate would be
  // freed twice.
  for (Component* q : componentDestroyQueue_)
    if (q == &c) return;
  componentDestroyQueue_.push_back(&c);
}

namespace {
void CollectTree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* child : o.transform().children()) CollectTree(child->gameObject(), out);
}
}  // namespace

void Runtime::DestroyPending() {
  // OnDisable and OnDestroy may destroy more objects, which land in the emptied queues; the loop
  // goes on until nothing is left.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<GameObject*> roots;
    roots.swap(destroyQueue_);
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    ++structureVersion_;

    std::vector<GameObject*> dying;
    for (GameObject* r : roots) {
      // A child marked on its own dies with a marked ancestor: once.
      bool underMarked = false;
      // With a parent and its child both marked, the child is skipped here and collected through
      // the parent.
      for (Transform* t = r->transform().parent(); t && !underMarked; t = t->parent())
        underMarked = t->gameObject().destroyPending_;
      if (underMarked) continue;
      size_t first = dying.size();
      CollectTree(*r, dying);
      for (size_t i = first; i < dying.size(); ++i) dying[i]->destroyPending_ = true;
    }
    // Drop components whose objects die anyway.
    std::erase_if(comps, [](Component* c) { return c->owner_->destroyPending_; });

    // Callbacks first, while everything is still whole.
    auto farewell = [&](Behaviour& b) {
      // OnDisable comes first and just for behaviours that had OnEnable; OnDestroy is for those
      // that had Awake.
      if (b.onEnabled_) RunOnDisable(b);
      if (b.awoken_) Guard("OnDestroy", [&] { b.OnDestroy(); });
    };
    for (GameObject* o : dying)
      for (size_t i = 0; i < o->components_.size(); ++i)
        if (auto* b = ComponentAs<Behaviour>(o->components_[i].get()); b && !b->destroyPending_) {
          b->destroyPending_ = true;
          farewell(*b);
        }
    for (Component* c : comps)
      if (auto* b = dynamic_cast<Behaviour*>(c); b) {
        if (b->destroyPending_) continue;
        b->destroyPending_ = true;
        farewell(*b);
      }

    // Unlink: queues, routines, lists, parents and scenes.
    // Delayed calls of dying behaviours stay in the heap until due, with a stale target.
    bool dropInvokes = false;
    // A cheap test by count, so the slots are searched only when a dying behaviour has calls
    // pending.
    for (Behaviour* b : behaviours_)
      if (b && b->destroyPending_ && b->pendingInvokes_) dropInvokes = true;
    if (dropInvokes)
      for (auto& e : invokeSlots_)
        if (e.used && !e.targetGone && e.target->destroyPending_) {
          --e.target->pendingInvokes_;
          e.targetGone = true;
        }
    auto dead = [](Behaviour* b) { return b && b->destroyPending_; };
    std::erase_if(behaviours_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(fixedUpdaters_, dead);
    std::erase_if(guiUsers_, dead);
    std::erase_if(startQueue_, [](Behaviour* b) { return b->destroyPending_; });
    std::erase_if(awakeQueue_, [](Behaviour* b) { return b->destroyPending_; });
    for (auto& t : tasks_)
      if (t->owner && t->owner->destroyPending_ && !t->done) {
        // Destroys the suspended frames now, while the objects their local variables may refer to
        // still exist.
        StopTask(*t);
        t->owner = nullptr;
      }
    for (Component* c : comps) {
      auto& list = c->owner_->components_;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
          it->reset();  // frees it; Refs to it go null
          list.erase(it);
          break;
        }
    }
    for (GameObject* r : roots) {
      if (Transform* p = r->transform_.parent_) {
        // A dying parent takes its list of children with it, so just a surviving parent has to
        // forget this one.
        if (!p->gameObject().destroyPending_) std::erase(p->children_, &r->transform_);
      } else if (r->scene_) {
        std::erase(r->scene_->roots, r);
      }
    }
    std::erase_if(objects_, [](GameObject* o) { return o && o->destroyPending_; });
    for (GameObject* o : dying) {
      // Every handle in the batch goes null before the first delete, so a destructor that follows
      // a Ref to another dying object gets null, not freed memory.
      o->MarkDestroyed();
      for (auto& c : o->components_)
        if (c) c->MarkDestroyed();
    }
    for (GameObject* o : dying) delete o;
    ++structureVersion_;  // and once more now they are freed
  }
}

void Runtime::FreeObjectsQuietly() noexcept {
  // The same two passes as in DestroyPending, all handles first and then the deletes, but without
  // callbacks or new queues.
  for (GameObject*& o : objects_) {
    if (!o) continue;
    o->MarkDestroyed();
    for (auto& c : o->components_)
      if (c) c->MarkDestroyed();
  }
  for (GameObject*& o : objects_) {
    delete o;
    o = nullptr;
  }
  objects_.clear();
  ++structureVersion_;
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  behaviours_.clear();
  updaters_.clear();
  lateUpdaters_.clear();
  fixedUpdaters_.clear();
  guiUsers_.clear();
  startQueue_.clear();
  awakeQueue_.clear();
}

void Runtime::DontDestroyOnLoad(GameObject& o) {
  if (o.transform_.parent()) {
    logger_.Write(LogLevel::Warning, "DontDestroyOnLoad only works for root GameObjects or "
                                     "components on root GameObjects.");
    return;
  }
  if (o.scene_ == &persistent_) return;
  // Loading a scene destroys the roots listed in the active scene, so leaving that list is what
  // lets the object survive.
  if (o.scene_) std::erase(o.scene_->roots, &o);
  persistent_.roots.push_back(&o);
  std::vector<GameObject*> tree;
  CollectTree(o, tree);
  // The children change scene as well, or IsPersistent would answer wrongly for them.
  for (GameObject* g : tree) g->scene_ = &persistent_;
}

bool Runtime::IsPersistent(const GameObject& o) const { return o.scene_ == &persistent_; }

GameObject* Runtime::FindByName(const std::string& name) const {
  // Inactive objects are not found, and among equal names the one created first wins.
  for (GameObject* o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy_ && o->name == name) return o;
  return nullptr;
}

GameObject* Runtime::FindWithTag(const std::string& tag) const {
  for (GameObject* o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy_ && o->tag == tag) return o;
  return nullptr;
}

std::vector<GameObject*> Runtime::FindObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o);
  return out;
}

std::vector<GameObject*> Runtime::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  // Inactive objects are included here, unlike in the searches by name and tag.
  for (GameObject* o : objects_)
    if (o && !o->destroyPending_) out.push_back(o);
  return out;
}

void Runtime::SetPaused(bool paused) {
  paused_ = paused;
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Disabled behaviours are told too; it is enough that they have had Awake and that their
    // object is active.
    if (!b || !b->awoken_ || b->destroyPending_ || !b->owner_->activeInHierarchy_) continue;
    Guard("OnApplicationPause", [&] { b->OnApplicationPause(paused); });
  }
}

void Runtime::Compact() {
  if (!needsCompaction_) return;
  needsCompaction_ = false;
  // Erasing waits until the end of the frame, when no update pass is walking these lists by index.
  // The remaining order is kept.
  std::erase(behaviours_, nullptr);
  std::erase(updaters_, nullptr);
  std::erase(lateUpdaters_, nullptr);
  std::erase(fixedUpdaters_, nullptr);
  std::erase(guiUsers_, nullptr);
  std::erase(objects_, nullptr);
}

// ---------------------------------------------------------------- scenes

void BuildList::Add(int index, std::string name, SceneBuilder build, int loadFrames) {
  entries_.push_back(BuildListEntry{index, std::move(name), std::move(build), loadFrames});
}
const BuildListEntry* BuildList::Find(int index) const {
  // With two entries of the same index, the one added first is used.
  for (auto& e : entries_)
    if (e.index == index) return &e;
  return nullptr;
}
const BuildListEntry* BuildList::Find(const std::string& name) const {
  // Scenes without a name can be reached by index alone, even when an empty name is asked for.
  for (auto& e : entries_)
    if (!e.name.empty() && e.name == name) return &e;
  return nullptr;
}

static std::string NotInBuildList(const std::string& what) {
  return "Scene '" + what +
         "' couldn't be loaded because it has not been added to the build settings";
}

void Runtime::LoadScene(int index) {
  const BuildListEntry* e = buildList_.Find(index);
  if (!e) {
    logger_.Write(LogLevel::Error, NotInBuildList(std::to_string(index)));
    return;
  }
  // Just recorded: the load happens at the end of a frame, and the last of several requests wins.
  // An unknown scene leaves an earlier request standing.
  pendingLoad_ = e;
}

void Runtime::LoadScene(const std::string& name) {
  const BuildListEntry* e = buildList_.Find(name);
  if (!e) {
    logger_.Write(LogLevel::Error, NotInBuildList(name));
    return;
  }
  pendingLoad_ = e;
}

AsyncOperationPtr Runtime::LoadSceneAsync(int index) {
  auto op = std::make_shared<AsyncOperation>();
  op->entry = buildList_.Find(index);
  if (!op->entry) {
    logger_.Write(LogLevel::Error, NotInBuildList(std::to_string(index)));
    return op;  // never finishes, like a load that cannot start
  }
  // ProgressAsyncLoads moves it on at the end of each frame, starting with the current one if this
  // is called from a callback.
  asyncLoads_.push_back(op);
  return op;
}

AsyncOperationPtr Runtime::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->entry = buildList_.Find(name);
  if (!op->entry) {
    logger_.Write(LogLevel::Error, NotInBuildList(name));
    return op;
  }
  asyncLoads_.push_back(op);
  return op;
}

void Runtime::LoadSceneNow(int index) {
  const BuildListEntry* e = buildList_.Find(index);
  if (!e) throw std::invalid_argument(NotInBuildList(std::to_string(index)));
  // Unlike LoadScene, this frees the old scene's objects before it returns, so it must not be
  // called from one of them.
  FinishSceneLoad(*e);
}

void Runtime::LoadSceneNow(const std::string& name) {
  const BuildListEntry* e = buildList_.Find(name);
  if (!e) throw std::invalid_argument(NotInBuildList(name));
  FinishSceneLoad(*e);
}

void Runtime::LoadSceneWith(const std::string& name, int index, const SceneBuilder& build) {
  pendingAdHoc_ = std::make_unique<BuildListEntry>(BuildListEntry{index, name, build, 1});
  FinishSceneLoad(*pendingAdHoc_);
}

void Runtime::FinishSceneLoad(const BuildListEntry& entry) {
  // The old scene goes first (persistent objects stay).
  std::vector<GameObject*> roots = activeScene_->roots;
  // Works on a copy of the roots, because DestroyPending removes objects from the scene's own
  // list.
  for (GameObject* r : roots) MarkForDestroy(*r);
  DestroyPending();
  activeScene_ = std::make_unique<Scene>();
  activeScene_->name = entry.name;
  activeScene_->buildIndex = entry.index;
  activeScene_->isLoaded = true;
  sceneLoadedFrame_ = frameCount_;
  wiringProblems_.clear();
  // Makes Invoke check method names. It stays set through EndConstruction, so calls scheduled by
  // the first Awakes are checked too.
  buildingScene_ = true;
  // Awakes wait for the whole scene, so each can find objects that the builder adds after its own.
  BeginConstruction();
  try {
    if (entry.build) entry.build(*this);
  } catch (const std::exception& e) {
    ReportGameError(("building scene " + entry.name).c_str(), e.what());
  }
  EndConstruction();
  buildingScene_ = false;
  // Names wired by the builder are checked now, not when a player first presses the button.
  for (size_t i = 0; i < frameServices_.size(); ++i)
    Guard("scene check", [&] { frameServices_[i]->SceneBuilt(*this, wiringProblems_); });
  for (const std::string& problem : wiringProblems_)
    logger_.Write(LogLevel::Error, "scene \"" + entry.name + "\": " + problem);
}

void Runtime::ProgressAsyncLoads() {
  bool activated = false;
  for (size_t i = 0; i < asyncLoads_.size(); ++i) {
    AsyncOperationPtr op = asyncLoads_[i];  // a new scene may start loads of its own
    if (op->isDone) continue;
    // With loadFrames 3, progress reads 0.3, then 0.6, and on the third frame 0.9; if activation
    // is allowed, that same frame goes on to 1 and switches scenes. Otherwise the load stays at
    // 0.9 until it is.
    if (op->framesLoaded < op->entry->loadFrames) ++op->framesLoaded;
    int frames = std::max(1, op->entry->loadFrames);
    // Exactly 0.9 once loaded: screens compare against it.
    op->progress = op->framesLoaded >= op->entry->loadFrames
                       ? 0.9f
                       : std::min(0.9f, 0.9f * static_cast<float>(op->framesLoaded) / frames);
    if (op->framesLoaded >= op->entry->loadFrames && op->allowSceneActivation && !activated) {
      activated = true;  // one activation a frame; later ones wait their turn
      op->progress = 1.0f;
      // Set before the scene is built, so code of the new scene already sees this load as
      // finished.
      op->isDone = true;
      FinishSceneLoad(*op->entry);
    }
  }
  std::erase_if(asyncLoads_, [](const AsyncOperationPtr& op) { return op->isDone; });
}
