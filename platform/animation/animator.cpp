/*
 * Plays animation state machines and single legacy clips, fires the clips' events and runs the IK
 * callbacks. Components add themselves to the runtime's AnimationSystem in Awake, and its Tick
 * drives them: Animators advance first, then the IK callbacks run, then legacy Animations advance.
 * Within an Animator, each layer moves its time, fires events and then looks for a transition.
 * Events and callbacks run game code that may add, destroy or restart things while a list is being
 * walked. The lists hold raw pointers, so a component's destructor blanks its entry and the
 * system's destructor clears the components' back pointers.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/engine/log.h"

namespace {
constexpr int kMaxLoopsPerStep = 16;  // a huge step does not fire an event thousands of times

// NaN is caught first because it compares false with both bounds of a clamp.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : Mathf::Clamp01(v); }

// Fires the clip's events whose time lies in (from, to] of the clip's playing time (from
// included when the clip has just begun); looping clips fire once per loop crossed.
void FireClipEvents(GameObject& object, const AnimationClip& clip, double from, double to,
                    bool includeFrom) {
  if (clip.events.empty() || to < from) return;
  const double len = clip.length > 0 ? clip.length : 1.0;
  long first = 0, last = 0;
  if (clip.loop) {
    // Loop numbers touched by the step. With a 2 s clip and an event at 0.5, a step from 1.9 to
    // 4.6 covers loops 0 to 2; the candidates are 0.5, 2.5 and 4.5, and the last two fire.
    first = static_cast<long>(std::floor(from / len));
    last = static_cast<long>(std::floor(to / len));
    // Keeps the latest loops and drops older ones. A step from 0 to 100 on a 1 s clip starts at
    // loop 84, so an event at 0.5 fires 16 times.
    first = std::max(first, last - kMaxLoopsPerStep);
  }
  for (long k = first; k <= last; ++k) {
    // Within one loop, events go out in list order; they are not sorted by time.
    for (const AnimationEvent& e : clip.events) {
      // An event placed outside the clip is pulled to its nearest end: time 3 in a 2 s clip fires
      // at 2.
      const double at =
          std::clamp(static_cast<double>(e.time), 0.0, len) + (clip.loop ? k * len : 0);
      // Leaving out `from` keeps an event that fell exactly on the end of one step from firing
      // again in the next. A fresh start has no earlier step, so it includes `from`; otherwise an
      // event at 0 would be missed.
      const bool started = includeFrom ? at >= from : at > from;
      if (!started || at > to) continue;
      if (!SendToBehaviours(object, e.functionName, e.arg))
        Debug::LogError("AnimationEvent '" + e.functionName + "' on animation '" + clip.name +
                        "' has no receiver! Are you missing a component?");
    }
  }
}

AnimationSystem& SystemOf(Behaviour& b) { return b.runtime().Service<AnimationSystem>(); }
}  // namespace

// Calls the method on each live behaviour that publishes it, not just the first, and tells whether
// there was one. Disabled behaviours are called too.
bool SendToBehaviours(GameObject& object, const std::string& method, const MethodArg& arg) {
  bool found = false;
  // The method may add components: walk by index over those present now.
  const size_t n = object.components().size();
  for (size_t i = 0; i < n && i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (!c || c->destroyed() || !dynamic_cast<Behaviour*>(c)) continue;
    const MethodInfo* m = c->type().FindMethod(method);
    if (!m) continue;
    // Set before the call, so a receiver that throws still counts as found and FireClipEvents does
    // not report it as missing.
    found = true;
    try {
      // A method without a parameter gets an empty argument, whatever the event carries.
      m->call(*c, m->kind == ArgKind::None ? MethodArg{} : arg);
    } catch (const std::exception& e) {
      // The exception is reported here so that the remaining behaviours still get their call.
      object.runtime().ReportGameError((c->type().name + "." + method).c_str(), e.what());
    }
  }
  return found;
}

// ---------------------------------------------------------------- Animator

void Animator::Bind(MethodTable<Animator>& m) {
  // SendToBehaviours looks methods up by their published names, so an animation event can call
  // SetTrigger on the Animator of its own object. TryTransition, which runs after the events, then
  // already sees the trigger.
  m.Add("SetTrigger", &Animator::SetTrigger);
  m.Add("ResetTrigger", &Animator::ResetTrigger);
  m.Add("Play", &Animator::PlayByName);
  m.Field("speed", &Animator::speed);
  m.Field("updateMode", &Animator::updateMode);
  m.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
  m.Field("applyRootMotion", &Animator::applyRootMotion);
}

Animator::~Animator() {
  // The entry is blanked, not erased, because Tick may be walking the list by index; Tick removes
  // the blanks at its next start.
  if (system_)
    std::replace(system_->animators_.begin(), system_->animators_.end(), this,
                 static_cast<Animator*>(nullptr));
}

void Animator::Awake() {
  // A second Awake must not add the component again, or it would advance twice per frame.
  if (system_) return;
  system_ = &SystemOf(*this);
  system_->animators_.push_back(this);
}

void Animator::OnDisable() {
  // Without the keep flag, disabling puts parameters, states and layer weights back to the
  // controller's defaults.
  if (!keepAnimatorStateOnDisable) ResetToDefaults();
}

void Animator::SetController(AnimatorControllerPtr controller) {
  controller_ = std::move(controller);
  ResetToDefaults();
}

// Rebuilds the run-time state from the controller. Afterwards layers_ has one entry per controller
// layer in the same order, which is why one index serves both lists.
void Animator::ResetToDefaults() {
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters) {
    // A trigger starts unset even if its declared default is 1.
    float v = p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue;
    params_[p.name] = Param{p.type, v};
  }
  for (const auto& l : controller_->layers) {
    LayerState ls;
    // -1 marks a layer without states; StateOf returns null for it, and Advance and TryTransition
    // pass over it.
    ls.state = l.states.empty() ? -1 : 0;
    ls.weight = l.defaultWeight;
    layers_.push_back(ls);
  }
}

// `type` matters only when a parameter is created here. An existing one keeps its declared type,
// which UseTriggers relies on, even when a setter for another type writes to it.
Animator::Param* Animator::FindOrWarn(const std::string& name, AnimatorParameterType type) {
  auto it = params_.find(name);
  if (it != params_.end()) return &it->second;
  if (controller_) {
    Debug::LogWarning("Parameter '" + name + "' does not exist.");
    return nullptr;
  }
  // No controller yet: keep the value, as scene code may set parameters first.
  return &(params_[name] = Param{type, 0});
}

const Animator::Param* Animator::Lookup(const std::string& name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(const std::string& name) {
  if (Param* p = FindOrWarn(name, AnimatorParameterType::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = FindOrWarn(name, AnimatorParameterType::Trigger)) p->value = 0;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (Param* p = FindOrWarn(name, AnimatorParameterType::Bool)) p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  const Param* p = Lookup(name);
  // Works on a parameter of whatever type: a value other than 0 is true. An unknown name reads as
  // false, without a warning.
  return p && p->value != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (Param* p = FindOrWarn(name, AnimatorParameterType::Float)) p->value = value;
}
float Animator::GetFloat(const std::string& name) const {
  const Param* p = Lookup(name);
  return p ? p->value : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (Param* p = FindOrWarn(name, AnimatorParameterType::Int)) p->value = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
  const Param* p = Lookup(name);
  // The cast cuts toward zero, so a float parameter of 2.7 reads as 2, whereas the Equals
  // condition would round it to 3.
  return p ? static_cast<int>(p->value) : 0;
}

// Null stands for no controller, a layer out of range or a layer without states, so callers need
// just one check.
const AnimatorState* Animator::StateOf(int layer) const {
  if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
  const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
  int s = layers_[static_cast<size_t>(layer)].state;
  return s >= 0 && s < static_cast<int>(states.size()) ? &states[static_cast<size_t>(s)] : nullptr;
}

void Animator::Enter(int layer, int state, double position) {
  LayerState& ls = layers_[static_cast<size_t>(layer)];
  ls.state = state;
  ls.position = position;
  // Makes the next step include its starting point, so an event exactly at `position` fires.
  ls.fresh = true;
  // Advance compares this counter to notice that an event entered a state, even when it is the
  // same state again.
  ++ls.entries;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (!controller_) return;
  const int n = static_cast<int>(layers_.size());
  // A negative layer searches the layers from 0 up and plays the first match; otherwise just the
  // given layer is looked at.
  for (int i = layer < 0 ? 0 : layer; i < n && (layer < 0 || i == layer); ++i) {
    const auto& states = controller_->layers[static_cast<size_t>(i)].states;
    for (size_t s = 0; s < states.size(); ++s) {
      if (states[s].name != state) continue;
      // Normalized time becomes seconds: 0.5 on a 2 s state starts at 1 s. NaN and negative values
      // start at 0. Events before the start point do not fire.
      double t = std::isnan(normalizedTime) ? 0.0 : std::max(0.0f, normalizedTime);
      Enter(i, static_cast<int>(s), t * states[s].length());
      return;
    }
  }
  Debug::LogWarning("Animator.GotoState: State could not be found");
}

bool Animator::HasState(int layer, const std::string& state) const {
  if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size()))
    return false;
  return controller_->layers[static_cast<size_t>(layer)].Find(state) != nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  const AnimatorState* st = StateOf(layer);
  if (!st) return info;
  info.name = st->name;
  info.length = st->length();
  info.loop = st->loop();
  // Position is not wrapped, so the whole part counts finished loops: 3 s into a looping 2 s state
  // gives 1.5.
  info.normalizedTime =
      static_cast<float>(layers_[static_cast<size_t>(layer)].position / st->length());
  return info;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[static_cast<size_t>(layer)].weight;
}
void Animator::SetLayerWeight(int layer, float weight) {
  // Weights exist only for the controller's layers, so a weight set for a layer out of range is
  // ignored.
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
  layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

// The goal's numeric value is the index into goals_, so an enumerator added to AvatarIKGoal needs
// a matching slot.
void Animator::SetIKPosition(AvatarIKGoal g, Vector3 p) {
  goals_[static_cast<int>(g)].position = p;
}
Vector3 Animator::GetIKPosition(AvatarIKGoal g) const {
  return goals_[static_cast<int>(g)].position;
}
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
  goals_[static_cast<int>(g)].positionWeight = Clamp01(w);
}
float Animator::GetIKPositionWeight(AvatarIKGoal g) const {
  return goals_[static_cast<int>(g)].positionWeight;
}
void Animator::SetIKRotation(AvatarIKGoal g, Quaternion r) {
  goals_[static_cast<int>(g)].rotation = r;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal g) const {
  return goals_[static_cast<int>(g)].rotation;
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
  goals_[static_cast<int>(g)].rotationWeight = Clamp01(w);
}
float Animator::GetIKRotationWeight(AvatarIKGoal g) const {
  return goals_[static_cast<int>(g)].rotationWeight;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    const Param* p = Lookup(c.parameter);
    // An unknown parameter fails the transition, even for IfNot, where an absent value might seem
    // to count as false.
    if (!p) return false;
    using M = AnimatorCondition::Mode;
    bool ok = false;
    switch (c.mode) {
      case M::If:
        ok = p->value != 0;
        break;
      case M::IfNot:
        ok = p->value == 0;
        break;
      case M::Greater:
        ok = p->value > c.threshold;
        break;
      case M::Less:
        ok = p->value < c.threshold;
        break;
      case M::Equals:
        // Both sides are floats, so they are rounded to whole numbers first: 2.4 equals 2.
        ok = std::lround(p->value) == std::lround(c.threshold);
        break;
      case M::NotEqual:
        ok = std::lround(p->value) != std::lround(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  // An empty condition list holds; TryTransition lets such a transition through only when it has
  // an exit time.
  return true;
}

// Clears just the triggers this transition names; others stay pending. Parameters are shared by
// the layers, so a trigger used on layer 0 is gone when Advance reaches layer 1.
void Animator::UseTriggers(const AnimatorTransition& t) {
  for (const auto& c : t.conditions) {
    auto it = params_.find(c.parameter);
    if (it != params_.end() && it->second.type == AnimatorParameterType::Trigger)
      it->second.value = 0;
  }
}

// Takes at most one transition, the first that qualifies, and tells whether it did. The times are
// normalized and unwrapped, as Advance computes them from the old and new position.
bool Animator::TryTransition(int layer, double prevNorm, double curNorm) {
  const AnimatorLayer& l = controller_->layers[static_cast<size_t>(layer)];
  const AnimatorState* current = StateOf(layer);
  if (!current) return false;
  // Transitions from any state are looked at first, then the current state's, in order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : l.transitions) {
      const bool fromAny = t.from == AnimatorController::kAnyState;
      // The state already playing is not excluded, so a transition from any state back into it
      // restarts it on each Advance while a bool condition stays true.
      if (pass == 0 ? !fromAny : (fromAny || t.from != current->name)) continue;
      // Neither a condition nor an exit time: it would fire every frame, so it never does.
      if (t.conditions.empty() && !t.hasExitTime) continue;
      if (t.hasExitTime) {
        // A looping state passes its exit time once per loop. With exitTime 0.9, a step from 1.85
        // to 1.95 moves the floor from 0 to 1 and counts, while one from 1.95 to 2.05 does not. A
        // state that does not loop stays eligible once it is past the time.
        bool reached = current->loop()
                           ? std::floor(curNorm - t.exitTime) > std::floor(prevNorm - t.exitTime)
                           : curNorm >= t.exitTime;
        if (!reached) continue;
      }
      if (!ConditionsHold(t)) continue;
      int target = -1;
      for (size_t s = 0; s < l.states.size(); ++s)
        if (l.states[s].name == t.to) target = static_cast<int>(s);
      if (target < 0) continue;  // a transition to a state that is not there
      // Done only after the target is known to exist, so a transition that leads nowhere does not
      // use up its triggers.
      UseTriggers(t);
      // The new state starts at 0; time left over from the step is not carried into it.
      Enter(layer, target, 0);
      return true;
    }
  }
  return false;
}

void Animator::Advance(float seconds) {
  if (!controller_) return;
  // A negative speed counts as 0, so playback pauses and does not run backwards.
  const double dt = std::max(0.0, static_cast<double>(seconds) * std::max(0.0f, speed));
  for (size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorState* st = StateOf(static_cast<int>(i));
    if (!st) continue;
    LayerState& ls = layers_[i];
    // Copied before events run; FireClipEvents may call Play, which goes through Enter and raises
    // the counter.
    const uint32_t entries = ls.entries;
    const double len = st->length();
    const double prev = ls.position;
    const double cur = prev + dt * std::max(0.0f, st->speed);
    const bool includeFrom = ls.fresh;
    // Stored before the events fire, so an event method that asks for the state info sees the new
    // time and a Play inside it is not overwritten.
    ls.position = cur;
    // A paused step leaves the flag set, so an event at the starting point still fires once time
    // moves.
    if (dt > 0) ls.fresh = false;
    if (st->clip && dt > 0) FireClipEvents(gameObject(), *st->clip, prev, cur, includeFrom);
    // An event may have swapped the controller or played another state: that wins.
    if (!controller_ || i >= layers_.size() || layers_[i].entries != entries) continue;
    // Runs at zero dt as well, so transitions that depend on conditions alone still happen while
    // time stands still.
    TryTransition(static_cast<int>(i), prev / len, cur / len);
  }
}

// ---------------------------------------------------------------- legacy Animation

void Animation::Bind(MethodTable<Animation>& m) {
  m.Add("Play", &Animation::PlayByName);
  m.Add("Stop", &Animation::Stop);
  m.Field("playAutomatically", &Animation::playAutomatically);
  m.Field("speed", &Animation::speed);
}

Animation::~Animation() {
  if (system_)
    std::replace(system_->animations_.begin(), system_->animations_.end(), this,
                 static_cast<Animation*>(nullptr));
}

void Animation::Awake() {
  if (system_) return;
  system_ = &SystemOf(*this);
  system_->animations_.push_back(this);
}

void Animation::OnEnable() {
  // Each enabling starts the clip from the beginning again; it does not resume.
  if (playAutomatically && clip) Play();
}

void Animation::AddClip(AnimationClipPtr c) {
  if (!c) return;
  // A clip with the same name is replaced. One already playing goes on with the old data, because
  // playing_ shares ownership of it.
  for (auto& existing : clips)
    if (existing && existing->name == c->name) {
      existing = std::move(c);
      return;
    }
  clips.push_back(std::move(c));
}

AnimationClipPtr Animation::GetClip(const std::string& name) const {
  // The list comes before the default clip when both hold the name.
  for (const auto& c : clips)
    if (c && c->name == name) return c;
  if (clip && clip->name == name) return clip;
  return nullptr;
}

// Plays the default clip from the start. Without one it returns false and logs nothing, unlike the
// overload that takes a name.
bool Animation::Play() {
  if (!clip) return false;
  playing_ = clip;
  position_ = 0;
  fresh_ = true;
  return true;
}

bool Animation::Play(const std::string& name) {
  AnimationClipPtr c = GetClip(name);
  if (!c) {
    Debug::LogWarning("The animation state " + name +
                      " could not be played because it couldn't be found!");
    return false;
  }
  // `clip` is left alone, so a later Play() without a name still starts the default.
  playing_ = std::move(c);
  position_ = 0;
  fresh_ = true;
  return true;
}

void Animation::Stop() {
  playing_.reset();
  position_ = 0;
}

void Animation::Advance(float seconds) {
  if (!playing_) return;
  // The local copy also keeps the clip alive while FireClipEvents reads its event list.
  AnimationClipPtr c = playing_;  // an event may stop or replace it
  const double prev = position_;
  const double cur = prev + std::max(0.0, static_cast<double>(seconds) * std::max(0.0f, speed));
  // Leaves before fresh_ is cleared, so at speed 0 an event at time 0 waits until playback moves.
  if (cur <= prev) return;
  const bool includeFrom = fresh_;
  fresh_ = false;
  position_ = cur;
  FireClipEvents(gameObject(), *c, prev, cur, includeFrom);
  if (playing_ != c) return;
  // Reached after the events have fired, so one at the very end is not lost: a 2 s clip stepped
  // from 1.9 to 2.1 fires its event at 2 and then stops.
  if (!c->loop && cur >= c->length) Stop();
}

// ---------------------------------------------------------------- the system

void InstallAnimation(Runtime& rt) { rt.Service<AnimationSystem>(); }

// Components may outlive the system; with system_ null, their destructors do not touch the lists
// that are gone.
AnimationSystem::~AnimationSystem() {
  for (Animator* a : animators_)
    if (a) a->system_ = nullptr;
  for (Animation* a : animations_)
    if (a) a->system_ = nullptr;
}

void AnimationSystem::Tick(Runtime& rt) {
  // Blanks are removed only here, before the walks. During them the lists can grow but not shrink,
  // so an index below the starting size stays valid.
  std::erase(animators_, nullptr);
  std::erase(animations_, nullptr);
  // Components added by events join next frame; those destroyed meanwhile are skipped.
  const size_t na = animators_.size();
  for (size_t i = 0; i < na; ++i) {
    Animator* a = animators_[i];
    if (!a || a->destroyed() || !a->isActiveAndEnabled()) continue;
    // Unscaled time keeps such an Animator moving when game time is slowed or stopped.
    float dt =
        a->updateMode == AnimatorUpdateMode::UnscaledTime ? rt.unscaledDeltaTime() : rt.deltaTime();
    rt.Guard("Animator", [&] { a->Advance(dt); });
  }
  // The IK pass: behaviours of each animated object set their goals.
  for (size_t i = 0; i < na && i < animators_.size(); ++i) {
    Animator* a = animators_[i];
    if (!a || a->destroyed() || !a->isActiveAndEnabled() || !a->controller_) continue;
    for (size_t layer = 0; layer < a->controller_->layers.size(); ++layer) {
      // Callbacks run per layer, even for a layer without states; only the ikPass flag decides.
      if (!a->controller_->layers[layer].ikPass) continue;
      GameObject& o = a->gameObject();
      const size_t nc = o.components().size();
      for (size_t c = 0; c < nc && c < o.components().size(); ++c) {
        auto* b = dynamic_cast<Behaviour*>(o.components()[c].get());
        if (!b || b->destroyed() || !b->isActiveAndEnabled()) continue;
        try {
          b->OnAnimatorIK(static_cast<int>(layer));
        } catch (const std::exception& e) {
          rt.ReportGameError((b->type().name + ".OnAnimatorIK").c_str(), e.what());
        }
      }
      // A callback may have removed the controller or destroyed the Animator, and the loop
      // condition is about to read the controller again.
      if (!a->controller_ || a->destroyed()) break;
    }
  }
  const size_t nl = animations_.size();
  for (size_t i = 0; i < nl; ++i) {
    Animation* a = animations_[i];
    if (!a || a->destroyed() || !a->isActiveAndEnabled()) continue;
    // Legacy animations have no update mode and follow scaled game time.
    rt.Guard("Animation", [&] { a->Advance(rt.deltaTime()); });
  }
}

namespace {
// Whether some behaviour of `object` publishes `method`.
bool HasReceiver(const GameObject& object, const std::string& method) {
  // Accepts the kind of receivers SendToBehaviours would call, so a clip that passes this check
  // has somebody to answer its events as the object stands now.
  for (auto& c : object.components())
    if (c && !c->destroyed() && ComponentAs<Behaviour>(c.get()) && c->type().FindMethod(method))
      return true;
  return false;
}
void CheckClip(const GameObject& object, const AnimationClip& clip,
               std::vector<std::string>& problems) {
  for (const AnimationEvent& e : clip.events)
    if (!HasReceiver(object, e.functionName))
      problems.push_back("animation '" + clip.name + "' on '" + object.name + "' calls '" +
                         e.functionName + "', which no behaviour of the object publishes");
}
}  // namespace

// Finds events without a receiver when the scene is built, before playback would log them one by
// one. Only components of the active scene are checked, and findings are appended to `problems`.
void AnimationSystem::SceneBuilt(Runtime& rt, std::vector<std::string>& problems) {
  const Scene* scene = &rt.activeScene();
  for (Animator* a : animators_) {
    if (!a || a->destroyed() || a->gameObject().scene() != scene) continue;
    const AnimatorControllerPtr& controller = a->runtimeAnimatorController();
    if (!controller) continue;
    // Goes by state, so a faulty clip used in two states is listed twice.
    for (const AnimatorLayer& layer : controller->layers)
      for (const AnimatorState& state : layer.states)
        if (state.clip) CheckClip(a->gameObject(), *state.clip, problems);
  }
  for (Animation* a : animations_) {
    if (!a || a->destroyed() || a->gameObject().scene() != scene) continue;
    if (a->clip) CheckClip(a->gameObject(), *a->clip, problems);
    // The default clip was checked just above and is passed over if it is in the list too.
    for (const AnimationClipPtr& c : a->clips)
      if (c && c != a->clip) CheckClip(a->gameObject(), *c, problems);
  }
}
