#pragma once
// A small tween library: scale, rotate and move transforms, fade UI colours, or drive any
// value, with eases, delays, loops (restart or ping-pong), game or real time and a callback
// at the end. Tweens stop, without their callback, once their target is destroyed. The
// TweenService runs them in the Animation phase; a tween made during a frame starts counting
// in the next one.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/runtime.h"

class Graphic;
class TextMesh;

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  OutElastic,
  OutBounce
};
enum class LoopType { Restart, PingPong };

// Eased progress for t in 0..1 (0 at 0 and 1 at 1; back and elastic overshoot between).
float EaseValue(Ease ease, float t);

class TweenService;

// A handle to a running tween; setters chain and do nothing once the tween has ended.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(TweenService* service, uint64_t id) : service_(service), id_(id) {}

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(float seconds);
  // `cycles` runs in all (-1: for ever); ping-pong runs every second cycle backwards.
  TweenHandle& SetLoops(int cycles, LoopType type = LoopType::Restart);
  // Real time: runs on while the game is paused (menus at time scale 0).
  TweenHandle& SetUnscaledTime(bool on = true);
  TweenHandle& OnComplete(std::function<void()> done);

  bool active() const;
  // Stops it where it is; `complete` first jumps to the end and runs the callback.
  void Kill(bool complete = false);
  uint64_t id() const { return id_; }

 private:
  TweenService* service_ = nullptr;
  uint64_t id_ = 0;
};

struct Tween {
  static TweenHandle Move(Transform& t, Vector3 to, float seconds);       // world position
  static TweenHandle MoveLocal(Transform& t, Vector3 to, float seconds);  // local position
  static TweenHandle Scale(Transform& t, Vector3 to, float seconds);      // local scale
  static TweenHandle Scale(Transform& t, float to, float seconds) {
    return Scale(t, Vector3{to, to, to}, seconds);
  }
  // To local Euler angles, each axis turning the short way. Additive turns running on the
  // same object (below) are kept on top of it.
  static TweenHandle Rotate(Transform& t, Vector3 toEuler, float seconds);
  // Additive ("blendable"): turns the object by `byEuler` degrees about its own axes over
  // `seconds`, each step adding only its share, so it runs alongside another rotation tween
  // (or game code turning the object) instead of replacing it. Restart loops turn further
  // every cycle; ping-pong turns there and back.
  static TweenHandle BlendableLocalRotateBy(Transform& t, Vector3 byEuler, float seconds);
  static TweenHandle Fade(Graphic& g, float toAlpha, float seconds);
  static TweenHandle Fade(TextMesh& t, float toAlpha, float seconds);
  static TweenHandle Color(Graphic& g, ::Color to, float seconds);
  // Any value: `apply` gets from..to eased; `owner` (optional) ends it when destroyed.
  static TweenHandle Value(float from, float to, float seconds, std::function<void(float)> apply,
                           Object* owner = nullptr);

  // Ends every tween on this object (and its components); `complete` as in TweenHandle.
  static int Kill(Object& target, bool complete = false);
  static void KillAll();
};

// Runs tweens from the first frame on.
void InstallTween(Runtime& rt);

class TweenService : public FrameService {
 public:
  TweenService();
  void Animate(Runtime& rt) override {
    frame_ = rt.frameCount();
    Tick(rt.deltaTime(), rt.unscaledDeltaTime());
  }
  // One step of the given scaled and unscaled seconds.
  void Tick(float deltaTime, float unscaledDeltaTime);
  int count() const;

  // Starts a tween; `start` runs when its delay is over and returns the function that sets
  // the target for an eased 0..1.
  TweenHandle Add(std::shared_ptr<AliveBlock> target, float seconds,
                  std::function<std::function<void(float)>()> start);

 private:
  friend class TweenHandle;
  friend struct Tween;
  struct Entry {
    uint64_t id = 0;
    std::shared_ptr<AliveBlock> target;  // null: none to watch
    bool watchesTarget = false;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::OutQuad;
    int cycles = 1, cycle = 0;
    LoopType loop = LoopType::Restart;
    bool unscaled = false, started = false, done = false;
    long long bornFrame = 0;
    std::function<std::function<void(float)>()> start;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    std::function<void()> restart;  // additive tweens: a new restart cycle begins from here
  };
  Entry* Find(uint64_t id);
  void Finish(size_t index, bool runCallback);
  void Step(Entry& e, float dt, bool& finished);

  // The additive turn each object has been given so far (local axes), shared by its
  // blendable tweens, which add to it, and its rotation tweens, which keep it on top.
  std::shared_ptr<Quaternion> BlendTurn(GameObject& go);

  std::vector<Entry> tweens_;
  std::vector<std::pair<std::weak_ptr<AliveBlock>, std::shared_ptr<Quaternion>>> blendTurns_;
  uint64_t nextId_ = 1;
  long long frame_ = 0;
};
