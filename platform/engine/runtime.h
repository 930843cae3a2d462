#pragma once
// The runtime: owns the frame loop and every service (clock, time scale, settings store,
// log, random, screen, reachability, scheduler, scene manager, SDK slots). Game code reaches
// it through the static facades in facades.h, which forward to Runtime::Current().
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/datetime.h"
#include "platform/engine/dispatcher.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/real_io.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/settings_store.h"

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1,
                                 ReachableViaLocalAreaNetwork = 2 };

// Where time comes from: a virtual clock the caller advances, or the machine's clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;  // monotonic seconds
  virtual bool isVirtual() const = 0;
};
class VirtualClock : public Clock {
 public:
  double Now() const override { return now_; }
  bool isVirtual() const override { return true; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};
class RealClock : public Clock {
 public:
  double Now() const override;
  bool isVirtual() const override { return false; }
};

// Opens outside links. The default records them; the window build opens them for real.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void Open(const std::string& url) = 0;
};
class RecordingUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};

// Services kept by the runtime for other platform folders (audio, input, SDKs, ...).
class RuntimeService {
 public:
  virtual ~RuntimeService() = default;
};

// Frame phases other platform folders hook into (input latch, physics, animation, render).
enum class FramePhase { BeginFrame, Physics, Animation, Render, EndFrame };

// A service that takes part in the frame. The runtime calls each phase on every frame
// service in the order they were installed, so no service repeats its own hook or checks
// that it is still the one in place: a replaced service is simply no longer called.
class FrameService : public RuntimeService {
 public:
  // 1. Input for the frame, SDK work handed over since the last frame.
  virtual void BeginFrame(Runtime&) {}
  // 3. Once per fixed step, after FixedUpdate (physics steps and reports contacts here).
  virtual void FixedStep(Runtime&) {}
  // 6. After delayed calls and routines, before LateUpdate.
  virtual void Animate(Runtime&) {}
  // 8. Drawing and OnGUI.
  virtual void Render(Runtime&) {}
  // 9. After pending destroys and scene loads.
  virtual void EndFrame(Runtime&) {}
  // A scene's builder and its Awake/OnEnable have run: report names it wired that do not
  // resolve (a button calling a method its target does not publish, ...).
  virtual void SceneBuilt(Runtime&, std::vector<std::string>& /*problems*/) {}
};

struct RuntimeConfig {
  std::unique_ptr<SettingsStore> store;  // required
  std::unique_ptr<Clock> clock;          // default: a virtual clock
  uint32_t seed = 0;                     // 0: seeded from the machine
  int64_t wallClockStart = 0;            // UTC seconds at start; 0: the machine's now
  int wallClockStartMilliseconds = 0;    // and the milliseconds past it
  int64_t utcOffsetSeconds = 0;          // local = UTC + offset
  std::string version = "1.0";
  NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
  int screenWidth = 1280, screenHeight = 720;
  int systemMemoryMB = 4096;
};

// A service lookup is an index by its type's slot, not a hash of the type.
struct ServiceSlots {};
template <class T>
size_t ServiceSlot() {
  return static_cast<size_t>(TypeSlot<ServiceSlots, T>());
}

class Runtime {
 public:
  explicit Runtime(RuntimeConfig config);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* Current();

  // ---- Frame loop ----
  // One frame of the given real (or virtual) duration. A virtual clock is advanced by it.
  void Frame(double seconds);
  // One frame timed by the clock (window front end with a real clock).
  void Frame();
  long long frameCount() const { return frameCount_; }

  // ---- Time ----
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double realtimeSinceStartup() const { return clock_->Now() - clockStart_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float dt) { fixedDeltaTime_ = dt > 1e-4f ? dt : 1e-4f; }
  float timeScale() const { return timeScale_; }
  // 0 to 100, as engines clamp it; NaN is ignored.
  void SetTimeScale(float s) {
    if (s == s) timeScale_ = s < 0 ? 0 : s > kMaxTimeScale ? kMaxTimeScale : s;
  }
  static constexpr float kMaxTimeScale = 100.0f;
  bool inFixedStep() const { return inFixedStep_; }
  Clock& clock() { return *clock_; }
  // Real requests in flight hold a ticket; a virtual clock then keeps to wall time.
  RealIoGate::Ticket BeginRealIo() { return realIo_.Begin(clock_->Now()); }
  // Wall clock: start + elapsed + jumps, kept within DateTime's range (1970 to 9999).
  int64_t utcNowSeconds() const;
  int64_t utcNowMilliseconds() const;
  WallTime utcNow() const { return WallTime(std::chrono::milliseconds(utcNowMilliseconds())); }
  int64_t utcOffsetSeconds() const { return utcOffset_; }
  void SetWallClock(int64_t utcSeconds);
  // A jump that would leave the range stops at its edge; a non-finite one is ignored.
  void AdvanceWallClock(double seconds);

  // ---- Services ----
  SettingsStore& store() { return *store_; }
  void ReplaceStore(std::unique_ptr<SettingsStore> store) { store_ = std::move(store); }
  Logger& logger() { return logger_; }
  std::mt19937& random() { return random_; }
  uint32_t seed() const { return seed_; }
  MainThreadDispatcher& dispatcher() { return dispatcher_; }
  UrlOpener& urlOpener() { return *urlOpener_; }
  void SetUrlOpener(std::unique_ptr<UrlOpener> opener) { urlOpener_ = std::move(opener); }
  RecordingUrlOpener* recordingUrlOpener() {
    return dynamic_cast<RecordingUrlOpener*>(urlOpener_.get());
  }

  // A service of type T, created on first use (T must be default-constructible).
  template <class T>
  T& Service() {
    if (RuntimeService* found = SlotOf(ServiceSlot<T>())) return static_cast<T&>(*found);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    services_.emplace(std::type_index(typeid(T)), std::move(owned));
    PutSlot(ServiceSlot<T>(), &ref);
    serviceOrder_.push_back(&ref);
    if constexpr (std::is_base_of_v<FrameService, T>) frameServices_.push_back(&ref);
    return ref;
  }
  template <class T>
  T* FindService() {
    return static_cast<T*>(SlotOf(ServiceSlot<T>()));
  }
  template <class T>
  T& SetService(std::unique_ptr<T> service) {
    T& ref = *service;
    auto& slot = services_[std::type_index(typeid(T))];
    FrameService* frame = nullptr;
    if constexpr (std::is_base_of_v<FrameService, T>) frame = &ref;
    if (!slot) {
      serviceOrder_.push_back(&ref);
      if (frame) frameServices_.push_back(frame);
    } else {
      std::replace(serviceOrder_.begin(), serviceOrder_.end(), slot.get(),
                   static_cast<RuntimeService*>(&ref));
      // The new one takes the old one's turn in the frame.
      auto* old = dynamic_cast<FrameService*>(slot.get());
      auto at = std::find(frameServices_.begin(), frameServices_.end(), old);
      if (at != frameServices_.end()) {
        if (frame) *at = frame;
        else frameServices_.erase(at);
      } else if (frame) {
        frameServices_.push_back(frame);
      }
    }
    slot = std::move(service);
    PutSlot(ServiceSlot<T>(), &ref);
    return ref;
  }
  // Frame services in the order they are called.
  const std::vector<FrameService*>& frameServices() const { return frameServices_; }
  // Called every frame in the given phase, after the frame services, in the order added (a
  // hook added while its phase runs runs in that same pass). Services are frame services;
  // this stays for small additions (tests, the front end).
  void AddFrameHook(FramePhase phase, std::function<void()> hook);

  // Problems found in the wiring of the scene built last (empty when every name resolved).
  const std::vector<std::string>& sceneWiringProblems() const { return wiringProblems_; }

  // ---- Application ----
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  const std::string& version() const { return version_; }
  NetworkReachability reachability() const { return reachability_; }
  void SetReachability(NetworkReachability r) { reachability_ = r; }
  // The app leaves (true) or returns to (false) the foreground: OnApplicationPause(paused).
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // ---- Screen, system, quality ----
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  bool fullScreen() const { return fullScreen_; }
  void SetResolution(int w, int h, bool full);
  void SetFullScreen(bool full) { fullScreen_ = full; }
  int sleepTimeout = -2;  // SleepTimeout.SystemSetting
  int systemMemorySize() const { return systemMemoryMB_; }
  int qualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int level) { qualityLevel_ = level; }
  int targetFrameRate = -1;

  // ---- Objects ----
  GameObject& CreateObject(const std::string& name, Transform* parent = nullptr);
  GameObject& Instantiate(const PrefabRef& prefab, Vector3 position = {},
                          Quaternion rotation = {}, Transform* parent = nullptr);
  GameObject* Instantiate(GameObject& original);
  GameObject* Instantiate(GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  void Destroy(Object* object, float delay = 0.0f);
  void DontDestroyOnLoad(GameObject& object);
  bool IsPersistent(const GameObject& object) const;
  // Object construction in progress: lifecycle calls wait until the outermost one ends.
  void BeginConstruction() { ++constructionDepth_; }
  void EndConstruction();

  GameObject* FindByName(const std::string& name) const;  // active only
  GameObject* FindWithTag(const std::string& tag) const;  // active only
  std::vector<GameObject*> FindObjectsWithTag(const std::string& tag) const;
  // Every live object of the loaded scenes and the persistent set, in creation order.
  std::vector<GameObject*> AllObjects() const;
  // Moves on whenever an object or a component comes or goes: what a walk over every object
  // gathered (FindObjectsOfType(true), say) holds as long as this has not moved.
  uint64_t structureVersion() const { return structureVersion_; }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* o : objects_) {
      if (!o || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      if (T* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* o : objects_) {
      if (!o || o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto& c : o->components())
        if (auto* t = ComponentAs<T>(c.get()); t && !t->destroyed()) out.push_back(t);
    }
    return out;
  }
  // Behaviours in creation order (entries may be null after destruction until compaction).
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
  // Calls f(behaviour) for each started, active and enabled behaviour that draws in OnGUI
  // (those present when the pass begins); ones that turn out not to draw drop out.
  template <class F>
  void ForEachOnGuiBehaviour(F&& f) {
    const size_t n = guiUsers_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = guiUsers_[i];
      if (!b || !b->started_ || !b->enabled_ || !b->ownerActive_ || b->destroyPending_) continue;
      f(*b);
      if (b->skip_ & Behaviour::kSkipOnGUI) {
        guiUsers_[i] = nullptr;
        needsCompaction_ = true;
      }
    }
  }

  // ---- Delayed calls ----
  void Invoke(Behaviour& b, const std::string& method, float delay, float rate);
  void CancelInvoke(Behaviour& b);
  void CancelInvoke(Behaviour& b, const std::string& method);
  bool IsInvoking(const Behaviour& b, const std::string* method) const;
  size_t pendingInvokes() const { return invokeHeap_.size(); }

  // ---- Routines ----
  RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopRoutines(const Behaviour& owner);
  size_t runningRoutines() const { return tasks_.size(); }

  // ---- Scenes ----
  BuildList& buildList() { return buildList_; }
  void LoadScene(int index);
  void LoadScene(const std::string& name);
  AsyncOperationPtr LoadSceneAsync(int index);
  AsyncOperationPtr LoadSceneAsync(const std::string& name);
  // Loads at once, outside the frame loop (start-up, tests).
  void LoadSceneNow(int index);
  void LoadSceneNow(const std::string& name);
  // Builds an unnamed scene with the given builder and makes it active (tests).
  void LoadSceneWith(const std::string& name, int index, const SceneBuilder& build);
  Scene& activeScene() { return *activeScene_; }
  const Scene& activeScene() const { return *activeScene_; }
  Scene& persistentScene() { return persistent_; }
  // Frame in which the active scene was loaded (its first frame is the next one).
  long long sceneLoadedFrame() const { return sceneLoadedFrame_; }

  // ---- Calling into game code ----
  // Runs a callback of game code; an escaping exception is logged, never fatal.
  template <class F>
  void Guard(const char* what, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportGameError(what, e.what());
    }
  }
  void ReportGameError(const char* what, const char* message);
  // Errors escaped from game callbacks so far (what a monkey test watches for).
  uint64_t gameErrorCount() const { return gameErrors_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Component;
  friend class Transform;

  // Pending delayed calls live in slots; the heap orders small keys to them.
  struct InvokeEntry {
    float rate = 0;
    uint32_t generation = 0;
    Behaviour* target = nullptr;
    std::string method;
    bool cancelled = false;
    bool targetGone = false;  // set when the target is destroyed; the pointer is then stale
    bool used = false;
  };
  struct InvokeKey {
    double due;
    uint64_t seq;
    uint32_t slot;
  };
  struct InvokeLater {
    bool operator()(const InvokeKey& a, const InvokeKey& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct DelayedDestroy {
    double due;
    std::shared_ptr<AliveBlock> alive;
  };

  void RegisterObject(GameObject& o);
  void OnComponentAdded(Component& c);
  void ActivateLifecycle(Behaviour& b);
  void RunAwake(Behaviour& b);
  void RunOnEnable(Behaviour& b);
  void RunOnDisable(Behaviour& b);
  void PropagateActive(GameObject& o, bool parentActive);
  void SetObjectActive(GameObject& o, bool on);
  void SetBehaviourEnabled(Behaviour& b, bool on);
  void MarkForDestroy(GameObject& o);
  void MarkForDestroy(Component& c);
  void DestroyPending();
  // The last resort of quitting: every object freed, no callbacks run.
  void FreeObjectsQuietly() noexcept;
  void FreeObject(GameObject* o);
  void RunStarts();
  void RunFixedSteps();
  void RunUpdates(std::vector<Behaviour*>& list, unsigned skipBit, void (Behaviour::*fn)());
  void RunInvokes();
  void RunRoutines();
  void ResumeTask(RoutineTask& t);
  bool WaitOver(const RoutineWait& w) const;
  void RunHooks(FramePhase phase);
  void FinishSceneLoad(const BuildListEntry& entry);
  void ProgressAsyncLoads();
  void Compact();
  GameObject* BuildFromPrefab(const PrefabRef& prefab, const std::string& name,
                              Vector3 position, Quaternion rotation, Transform* parent);

  Runtime* previous_ = nullptr;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Clock> clock_;
  Logger logger_;
  std::mt19937 random_;
  uint32_t seed_ = 0;
  MainThreadDispatcher dispatcher_;
  RealIoGate realIo_;
  std::unique_ptr<UrlOpener> urlOpener_;
  std::unordered_map<std::type_index, std::unique_ptr<RuntimeService>> services_;
  // The same services by their type's slot (ServiceSlot), for lookups every frame.
  std::vector<RuntimeService*> serviceSlots_;
  RuntimeService* SlotOf(size_t slot) const { return slot < serviceSlots_.size() ? serviceSlots_[slot] : nullptr; }
  void PutSlot(size_t slot, RuntimeService* service) {
    if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
    serviceSlots_[slot] = service;
  }
  std::vector<RuntimeService*> serviceOrder_;
  std::vector<FrameService*> frameServices_;
  std::vector<std::string> wiringProblems_;
  bool buildingScene_ = false;  // delayed calls scheduled now are checked by name
  VirtualClock* virtualClock_ = nullptr;
  // A deque: hooks added while a phase runs do not move the one running.
  std::deque<std::function<void()>> hooks_[5];

  double clockStart_ = 0, lastFrameClock_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
  bool inFixedStep_ = false;
  long long frameCount_ = 0;
  int64_t wallStartMs_ = 0, wallJumpMs_ = 0, utcOffset_ = 0;

  bool quitRequested_ = false, paused_ = false;
  uint64_t gameErrors_ = 0;
  std::string version_;
  NetworkReachability reachability_;
  int screenWidth_, screenHeight_, systemMemoryMB_, qualityLevel_ = 2;
  bool fullScreen_ = true;

  std::vector<GameObject*> objects_;  // owned; creation order; null after free
  uint64_t structureVersion_ = 0;
  std::vector<Behaviour*> behaviours_;
  // Per phase, the behaviours that (still may) override it; others drop out after one call.
  std::vector<Behaviour*> updaters_, lateUpdaters_, fixedUpdaters_, guiUsers_;
  std::vector<Behaviour*> awakeQueue_;
  std::vector<Behaviour*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  int constructionDepth_ = 0;
  bool needsCompaction_ = false;

  std::vector<InvokeKey> invokeHeap_;  // earliest first
  std::vector<InvokeEntry> invokeSlots_;
  std::vector<uint32_t> freeInvokeSlots_;
  uint64_t invokeSeq_ = 0;
  void PushInvoke(double due, InvokeEntry entry);
  void ReleaseInvokeSlot(uint32_t slot);

  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  uint64_t nextTaskId_ = 1;

  BuildList buildList_;
  std::unique_ptr<Scene> activeScene_;
  Scene persistent_;
  const BuildListEntry* pendingLoad_ = nullptr;
  std::unique_ptr<BuildListEntry> pendingAdHoc_;
  std::vector<AsyncOperationPtr> asyncLoads_;
  long long sceneLoadedFrame_ = -1;
};
