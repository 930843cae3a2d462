#pragma once
// Animation data: clips with a length and events, and the controller that arranges clips into
// states of a state machine. Both are shared, read-only data once built.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/type_info.h"

// A method of the animated object's behaviours, called when the clip passes `time`.
struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string functionName;
  MethodArg arg;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimationEvent> events;
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;
inline AnimationClipPtr MakeClip(std::string name, float length, bool loop = false,
                                 std::vector<AnimationEvent> events = {}) {
  return std::make_shared<const AnimationClip>(
      AnimationClip{std::move(name), length, loop, std::move(events)});
}

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;  // bools and triggers: 0 or 1
};

struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // AnimatorController::kAnyState: from whatever state plays
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; triggers are used up
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the state it leaves

  // Building: t.When("jump").ExitTime(0.9f)
  AnimatorTransition& When(const std::string& triggerOrBool);
  AnimatorTransition& WhenNot(const std::string& boolean);
  AnimatorTransition& Greater(const std::string& p, float v);
  AnimatorTransition& Less(const std::string& p, float v);
  AnimatorTransition& Equals(const std::string& p, int v);
  AnimatorTransition& NotEqual(const std::string& p, int v);
  AnimatorTransition& ExitTime(float normalized);
};

struct AnimatorState {
  std::string name;
  AnimationClipPtr clip;  // may be empty: a state of length 1 s without events
  float speed = 1;
  float length() const { return clip && clip->length > 0 ? clip->length : 1.0f; }
  bool loop() const { return clip && clip->loop; }
};

struct AnimatorLayer {
  std::string name;
  std::vector<AnimatorState> states;  // the first is the default state
  std::vector<AnimatorTransition> transitions;
  float defaultWeight = 1;
  bool ikPass = true;  // OnAnimatorIK(layer) runs for this layer

  const AnimatorState* Find(const std::string& state) const;
};

class AnimatorController {
 public:
  static constexpr const char* kAnyState = "Any State";

  explicit AnimatorController(std::string name_ = "") : name(std::move(name_)) {
    layers.push_back(AnimatorLayer{"Base Layer", {}, {}, 1, true});
  }
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  AnimatorController& AddParameter(const std::string& p, AnimatorParameterType type,
                                   float defaultValue = 0);
  AnimatorLayer& AddLayer(const std::string& layerName);
  // A state on a layer; the first of a layer is where it starts.
  AnimatorState& AddState(const std::string& state, AnimationClipPtr clip, int layer = 0);
  AnimatorState& AddState(const std::string& state, float length, bool loop = false, int layer = 0);
  AnimatorTransition& AddTransition(const std::string& from, const std::string& to, int layer = 0);
  const AnimatorParameter* FindParameter(const std::string& p) const;
};
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;
