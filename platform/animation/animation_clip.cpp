/*
 * Builds animation controllers: parameters, layers, states and transitions are appended to plain
 * vectors, which the Animator later reads by index and name. Names are not checked here; a
 * transition's target is looked up only when the transition is about to be taken. The returned
 * references point into those vectors, so finish setting up one state or transition before adding
 * the next to the same layer.
 */
#include "platform/animation/animation_clip.h"

namespace {
// Returning t lets calls be chained: t.When("jump").Less("speed", 2) adds two conditions to one
// transition.
AnimatorTransition& Add(AnimatorTransition& t, AnimatorCondition::Mode mode, const std::string& p,
                        float v) {
  t.conditions.push_back(AnimatorCondition{mode, p, v});
  return t;
}
}  // namespace

AnimatorTransition& AnimatorTransition::When(const std::string& p) {
  return Add(*this, AnimatorCondition::Mode::If, p, 0);
}
AnimatorTransition& AnimatorTransition::WhenNot(const std::string& p) {
  return Add(*this, AnimatorCondition::Mode::IfNot, p, 0);
}
AnimatorTransition& AnimatorTransition::Greater(const std::string& p, float v) {
  return Add(*this, AnimatorCondition::Mode::Greater, p, v);
}
AnimatorTransition& AnimatorTransition::Less(const std::string& p, float v) {
  return Add(*this, AnimatorCondition::Mode::Less, p, v);
}
AnimatorTransition& AnimatorTransition::Equals(const std::string& p, int v) {
  // The Animator stores integer parameters as floats too; ConditionsHold rounds both sides before
  // comparing.
  return Add(*this, AnimatorCondition::Mode::Equals, p, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::NotEqual(const std::string& p, int v) {
  return Add(*this, AnimatorCondition::Mode::NotEqual, p, static_cast<float>(v));
}
AnimatorTransition& AnimatorTransition::ExitTime(float normalized) {
  hasExitTime = true;
  // A fraction of the state's length: 0.9 on a 2 s state means 1.8 s.
  exitTime = normalized;
  return *this;
}

const AnimatorState* AnimatorLayer::Find(const std::string& state) const {
  for (const auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

AnimatorController& AnimatorController::AddParameter(const std::string& p,
                                                     AnimatorParameterType type,
                                                     float defaultValue) {
  for (auto& existing : parameters)
    if (existing.name == p) {
      // Adding a name again replaces its type and default in place, so its position in the list
      // stays.
      existing = AnimatorParameter{p, type, defaultValue};
      return *this;
    }
  parameters.push_back(AnimatorParameter{p, type, defaultValue});
  return *this;
}

AnimatorLayer& AnimatorController::AddLayer(const std::string& layerName) {
  layers.push_back(AnimatorLayer{layerName, {}, {}, 1, true});
  return layers.back();
}

namespace {
// With only the base layer present, asking for layer 2 adds "Layer 1" and "Layer 2". A negative
// index means layer 0.
AnimatorLayer& LayerAt(std::vector<AnimatorLayer>& layers, int layer) {
  // Asking for a layer past the end adds the missing ones: building code stays short.
  while (static_cast<int>(layers.size()) <= layer)
    layers.push_back(AnimatorLayer{"Layer " + std::to_string(layers.size()), {}, {}, 1, true});
  return layers[static_cast<size_t>(layer < 0 ? 0 : layer)];
}
}  // namespace

AnimatorState& AnimatorController::AddState(const std::string& state, AnimationClipPtr clip,
                                            int layer) {
  auto& l = LayerAt(layers, layer);
  // Order matters: Animator::ResetToDefaults starts a layer at index 0 of this list.
  l.states.push_back(AnimatorState{state, std::move(clip), 1});
  return l.states.back();
}

AnimatorState& AnimatorController::AddState(const std::string& state, float length, bool loop,
                                            int layer) {
  // The clip takes the state's name and carries no events.
  return AddState(state, MakeClip(state, length, loop), layer);
}

AnimatorTransition& AnimatorController::AddTransition(const std::string& from,
                                                      const std::string& to, int layer) {
  auto& l = LayerAt(layers, layer);
  // As built, it has neither a condition nor an exit time, and TryTransition skips it until one of
  // them is added.
  l.transitions.push_back(AnimatorTransition{from, to, {}, false, 1});
  return l.transitions.back();
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& p) const {
  for (const auto& existing : parameters)
    if (existing.name == p) return &existing;
  return nullptr;
}
