/*
 * Animates values over time: each tween is an entry holding a start function, which reads the
 * value to begin from and returns the setter that later steps call with an eased progress. The
 * Tween functions build these entries through TweenService::Add, and the returned handle finds its
 * entry by id to adjust or kill it. Tick advances the entries and passes ended ones to Finish,
 * which writes the final value and runs the callback. Finish only marks an entry done. The erasing
 * waits for the end of Tick, so indexes stay good while callbacks run.
 */
#include "platform/tween/tween.h"

#include <cmath>

#include "platform/engine/facades.h"
#include "platform/ui/graphic.h"

float EaseValue(Ease ease, float t) {
  // Progress is held to 0..1 and NaN counts as 0, but the result may leave that range: InBack at
  // 0.5 gives about -0.088 and OutBack about 1.088.
  t = std::isnan(t) ? 0.0f : Mathf::Clamp01(t);
  constexpr float pi = Mathf::PI;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
      return std::sin(t * pi / 2);
    case Ease::InOutSine:
      return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      return c3 * t * t * t - c1 * t * t;
    }
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    case Ease::OutElastic: {
      // The ends are returned exactly, since the formula at t = 1 gives about 1.0005 and would
      // leave the target slightly overshot.
      if (t == 0 || t == 1) return t;
      constexpr float c4 = 2 * pi / 3;
      return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    case Ease::OutBounce: {
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      // A parabola whose lowest point is `top`, reached at t = at / d1. Neighbouring pieces meet
      // at 1: at t = 1 / d1 the second has u = -0.5 / d1, so n1 * u * u is 0.25, plus 0.75.
      auto arc = [&](float at, float top) {
        float u = t - at / d1;
        return n1 * u * u + top;
      };
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) return arc(1.5f, 0.75f);
      if (t < 2.5f / d1) return arc(2.25f, 0.9375f);
      return arc(2.625f, 0.984375f);
    }
  }
  return t;
}

// ---------------------------------------------------------------- handle

TweenHandle& TweenHandle::SetEase(Ease ease) {
  // The entry is looked up by id on each call because erasing in Tick shifts entries. Once the
  // tween is done, Find returns null and the setters do nothing.
  if (auto* e = service_ ? service_->Find(id_) : nullptr) e->ease = ease;
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Step reads the delay only until the tween starts, so a later change has no effect. Negative or
  // non-finite delays become 0.
  if (auto* e = service_ ? service_->Find(id_) : nullptr)
    e->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  return *this;
}
TweenHandle& TweenHandle::SetLoops(int cycles, LoopType type) {
  if (auto* e = service_ ? service_->Find(id_) : nullptr) {
    // A negative count means endless and is stored as -1; 0 becomes 1, so a tween has at least one
    // cycle.
    e->cycles = cycles < 0 ? -1 : std::max(1, cycles);
    e->loop = type;
  }
  return *this;
}
TweenHandle& TweenHandle::SetUnscaledTime(bool on) {
  if (auto* e = service_ ? service_->Find(id_) : nullptr) e->unscaled = on;
  return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> done) {
  if (auto* e = service_ ? service_->Find(id_) : nullptr) e->onComplete = std::move(done);
  return *this;
}
bool TweenHandle::active() const { return service_ && service_->Find(id_) != nullptr; }

void TweenHandle::Kill(bool complete) {
  if (!service_) return;
  for (size_t i = 0; i < service_->tweens_.size(); ++i)
    if (service_->tweens_[i].id == id_ && !service_->tweens_[i].done)
      return service_->Finish(i, complete);
}

// ---------------------------------------------------------------- service

void InstallTween(Runtime& rt) { rt.Service<TweenService>(); }

TweenService::TweenService() {
  if (Runtime* rt = Runtime::Current()) frame_ = rt->frameCount();
}

TweenService::Entry* TweenService::Find(uint64_t id) {
  for (auto& e : tweens_)
    if (e.id == id && !e.done) return &e;
  return nullptr;
}

int TweenService::count() const {
  int n = 0;
  for (const auto& e : tweens_) n += e.done ? 0 : 1;
  return n;
}

TweenHandle TweenService::Add(std::shared_ptr<AliveBlock> target, float seconds,
                              std::function<std::function<void(float)>()> start) {
  Entry e;
  e.id = nextId_++;
  e.watchesTarget = target != nullptr;
  e.target = std::move(target);
  e.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  // Tick passes over the entry until frame_ is greater than this stamp, so a tween made by a
  // callback does not also step in the same frame.
  e.bornFrame = frame_;
  e.start = std::move(start);
  tweens_.push_back(std::move(e));
  return TweenHandle(this, tweens_.back().id);
}

void TweenService::Finish(size_t index, bool runCallback) {
  Entry& e = tweens_[index];
  e.done = true;
  std::function<void()> done;
  if (runCallback) {
    // A tween completed during its delay has no setter yet, so it is made here and the end value
    // can still be applied.
    if (!e.started && e.start) e.apply = e.start();
    // The end of the last cycle: a ping-pong with an even count ends where it began.
    const bool backwards = e.loop == LoopType::PingPong && e.cycles > 0 && e.cycles % 2 == 0;
    if (e.apply) e.apply(backwards ? EaseValue(e.ease, 0) : EaseValue(e.ease, 1));
    done = std::move(e.onComplete);
  }
  // Dropping the functions releases what they captured, including a shared blend turn, which Tick
  // can then forget.
  e.apply = nullptr;
  e.start = nullptr;
  // The callback runs last and from a local, because it may add tweens; the entry is not touched
  // after it.
  if (done) CurrentRuntime().Guard("tween complete", done);
}

void TweenService::Step(Entry& e, float dt, bool& finished) {
  if (!e.started) {
    e.delay -= dt;
    if (e.delay > 0) return;
    // With a delay of 0.1 and a step of 0.25, delay falls to -0.15 and the tween starts with 0.15
    // already elapsed, so chained delays do not drift by part of a frame.
    dt = -e.delay;  // what is left of the step after the delay
    e.delay = 0;
    e.started = true;
    if (e.start) e.apply = e.start();
  }
  e.elapsed += dt;
  // Whole cycles passed this step (several when the tween is short).
  while (e.duration > 0 && e.elapsed >= e.duration) {
    ++e.cycle;
    if (e.cycles > 0 && e.cycle >= e.cycles) {
      // The final value is not applied here: Tick calls Finish, which writes it exactly.
      finished = true;
      return;
    }
    e.elapsed -= e.duration;
    // An additive tween completes the cycle's turn before the next one adds its own.
    if (e.restart && e.loop == LoopType::Restart) {
      if (e.apply) e.apply(EaseValue(e.ease, 1));
      e.restart();
    }
  }
  // A tween without length ends on its first step after the delay, even when set to loop
  // endlessly. This also keeps the division below from dividing by zero.
  if (e.duration <= 0) {
    finished = true;
    return;
  }
  float t = e.elapsed / e.duration;
  // Odd cycles run backwards. Mirroring t before easing makes the way back retrace the same curve.
  if (e.loop == LoopType::PingPong && e.cycle % 2 == 1) t = 1 - t;
  if (e.apply) e.apply(EaseValue(e.ease, t));
}

void TweenService::Tick(float deltaTime, float unscaledDeltaTime) {
  // Callbacks may add tweens: walk those present now, by index.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    if (tweens_[i].done) continue;
    if (tweens_[i].bornFrame >= frame_) continue;  // made during this frame
    // This check must come before Step: the setters hold plain references to the target, while the
    // shared block can still be read after the object is gone.
    if (tweens_[i].watchesTarget && !tweens_[i].target->ptr) {
      Finish(i, false);  // the target is gone: stop quietly
      continue;
    }
    bool finished = false;
    Entry& e = tweens_[i];
    const float dt = e.unscaled ? unscaledDeltaTime : deltaTime;
    try {
      Step(e, dt, finished);
    } catch (const std::exception& ex) {
      // An exception ends only this tween, without its completion callback, and the walk goes on
      // with the others.
      CurrentRuntime().ReportGameError("tween", ex.what());
      finished = true;
      Finish(i, false);
      continue;
    }
    if (finished) Finish(i, true);
  }
  std::erase_if(tweens_, [](const Entry& e) { return e.done; });
  // An object's additive turn is forgotten once no tween of it holds it.
  std::erase_if(blendTurns_, [](const auto& b) { return b.second.use_count() == 1; });
}

// Returns the one running total of additive turns for this object, shared by its Rotate and
// BlendableLocalRotateBy tweens, and creates it on first use.
std::shared_ptr<Quaternion> TweenService::BlendTurn(GameObject& go) {
  const auto block = go.aliveBlock();
  for (auto& [owner, turn] : blendTurns_)
    if (owner.lock() == block) return turn;
  blendTurns_.emplace_back(block, std::make_shared<Quaternion>());
  return blendTurns_.back().second;
}

// ---------------------------------------------------------------- tweens

namespace {
TweenService& Service() { return CurrentRuntime().Service<TweenService>(); }

// k is not clamped, so curves that overshoot carry through: from 0 to 10 with k = 1.088 gives
// 10.88.
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float k) { return a + (b - a) * k; }

// `from` moved by whole turns so each axis turns the short way to `to`.
Vector3 Unwrapped(Vector3 from, Vector3 to) {
  auto near = [](float f, float t) {
    // From 350 to 10 the difference is -340, which becomes 20, so the start is moved to -10 and
    // the axis turns 20 degrees. A target a full turn away gives no turn at all.
    float d = std::remainder(t - f, 360.0f);  // in -180..180
    return t - d;
  };
  return {near(from.x, to.x), near(from.y, to.y), near(from.z, to.z)};
}
}  // namespace

TweenHandle Tween::Move(Transform& t, Vector3 to, float seconds) {
  GameObject& go = t.gameObject();
  return Service().Add(go.aliveBlock(), seconds, [&go, to] {
    // The start is read when the tween begins, after any delay, so it continues from wherever
    // earlier movement left the object.
    Vector3 from = go.transform().position();
    return std::function<void(float)>(
        [&go, from, to](float k) { go.transform().SetPosition(LerpUnclamped(from, to, k)); });
  });
}

TweenHandle Tween::MoveLocal(Transform& t, Vector3 to, float seconds) {
  GameObject& go = t.gameObject();
  return Service().Add(go.aliveBlock(), seconds, [&go, to] {
    Vector3 from = go.transform().localPosition();
    return std::function<void(float)>(
        [&go, from, to](float k) { go.transform().SetLocalPosition(LerpUnclamped(from, to, k)); });
  });
}

TweenHandle Tween::Scale(Transform& t, Vector3 to, float seconds) {
  GameObject& go = t.gameObject();
  return Service().Add(go.aliveBlock(), seconds, [&go, to] {
    Vector3 from = go.transform().localScale();
    return std::function<void(float)>(
        [&go, from, to](float k) { go.transform().SetLocalScale(LerpUnclamped(from, to, k)); });
  });
}

TweenHandle Tween::Rotate(Transform& t, Vector3 toEuler, float seconds) {
  GameObject& go = t.gameObject();
  return Service().Add(go.aliveBlock(), seconds, [&go, toEuler] {
    Vector3 from = Unwrapped(go.transform().localEulerAngles(), toEuler);
    // The additive turns given from now on stay on top of this tween's angles.
    std::shared_ptr<Quaternion> turn = Service().BlendTurn(go);
    // The starting angles already contain the turns given so far, so these are cancelled: if the
    // total was 30 degrees at the start and is 50 now about the same axis, only 20 are added on
    // top.
    const Quaternion before = Quaternion::Inverse(*turn);
    return std::function<void(float)>([&go, from, toEuler, turn, before](float k) {
      go.transform().SetLocalRotation(Quaternion::Euler(LerpUnclamped(from, toEuler, k)) *
                                      (before * *turn));
    });
  });
}

TweenHandle Tween::BlendableLocalRotateBy(Transform& t, Vector3 byEuler, float seconds) {
  GameObject& go = t.gameObject();
  // The share of the turn given so far this cycle.
  auto given = std::make_shared<Quaternion>();
  TweenHandle h = Service().Add(go.aliveBlock(), seconds, [&go, byEuler, given] {
    std::shared_ptr<Quaternion> turn = Service().BlendTurn(go);
    return std::function<void(float)>([&go, byEuler, given, turn](float k) {
      const Quaternion now = Quaternion::Euler(byEuler * k);
      // Only the difference since the last step is applied: with 30 degrees given and 45 due, it
      // turns 15. Several such tweens on one object therefore add up instead of overwriting each
      // other.
      const Quaternion step = Quaternion::Inverse(*given) * now;
      *given = now;
      go.transform().SetLocalRotation((go.transform().localRotation() * step).Normalized());
      *turn = (*turn * step).Normalized();
    });
  });
  // Forgetting the share lets each Restart cycle add its whole turn, so three cycles of 90 degrees
  // give 270. PingPong keeps the share, so its backward cycle takes the turn back.
  if (auto* e = Service().Find(h.id())) e->restart = [given] { *given = Quaternion::identity(); };
  return h;
}

TweenHandle Tween::Fade(Graphic& g, float toAlpha, float seconds) {
  return Service().Add(g.aliveBlock(), seconds, [&g, toAlpha] {
    float from = g.color.a;
    return std::function<void(float)>(
        [&g, from, toAlpha](float k) { g.color.a = Mathf::LerpUnclamped(from, toAlpha, k); });
  });
}

TweenHandle Tween::Fade(TextMesh& tm, float toAlpha, float seconds) {
  return Service().Add(tm.aliveBlock(), seconds, [&tm, toAlpha] {
    float from = tm.color.a;
    return std::function<void(float)>(
        [&tm, from, toAlpha](float k) { tm.color.a = Mathf::LerpUnclamped(from, toAlpha, k); });
  });
}

TweenHandle Tween::Color(Graphic& g, ::Color to, float seconds) {
  return Service().Add(g.aliveBlock(), seconds, [&g, to] {
    ::Color from = g.color;
    return std::function<void(float)>([&g, from, to](float k) {
      // Alpha is written too, so while a Fade runs on the same graphic, whichever tween was added
      // later sets the alpha in each Tick.
      g.color =
          ::Color{Mathf::LerpUnclamped(from.r, to.r, k), Mathf::LerpUnclamped(from.g, to.g, k),
                  Mathf::LerpUnclamped(from.b, to.b, k), Mathf::LerpUnclamped(from.a, to.a, k)};
    });
  });
}

TweenHandle Tween::Value(float from, float to, float seconds, std::function<void(float)> apply,
                         Object* owner) {
  // Without an owner the tween is tied to no object: Kill on an object passes over it, and it runs
  // until it ends or is stopped by its handle or KillAll.
  return Service().Add(owner ? owner->aliveBlock() : nullptr, seconds,
                       [from, to, apply = std::move(apply)] {
                         return std::function<void(float)>([from, to, apply](float k) {
                           // An empty function is allowed; the tween then acts as a timer for its
                           // completion callback.
                           if (apply) apply(Mathf::LerpUnclamped(from, to, k));
                         });
                       });
}

int Tween::Kill(Object& target, bool complete) {
  TweenService& s = Service();
  // The object's own block and those of its components.
  std::vector<AliveBlock*> blocks{target.aliveBlock().get()};
  // Move, Scale and Rotate watch the game object's block but Fade and Color watch the component's,
  // so killing a game object has to match both kinds.
  if (auto* go = dynamic_cast<GameObject*>(&target))
    for (auto& c : go->components()) blocks.push_back(c->aliveBlock().get());
  int killed = 0;
  for (size_t i = 0; i < s.tweens_.size(); ++i) {
    auto& e = s.tweens_[i];
    if (e.done || !e.target) continue;
    if (std::find(blocks.begin(), blocks.end(), e.target.get()) == blocks.end()) continue;
    s.Finish(i, complete);
    ++killed;
  }
  return killed;
}

void Tween::KillAll() {
  TweenService& s = Service();
  // Values stay where they are and no completion callback runs.
  for (size_t i = 0; i < s.tweens_.size(); ++i)
    if (!s.tweens_[i].done) s.Finish(i, false);
}
