#pragma once
// The Animator: parameters, a state machine per layer driven by them, clip events, IK goals.
// Advanced in the Animation phase of each frame; the legacy Animation plays clips by name.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_info.h"

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // keeps counting past 1 (loops: the whole part is the loop count)
  float length = 0;
  bool loop = false;
  bool IsName(const std::string& n) const { return name == n; }
};

class AnimationSystem;

class Animator : public Behaviour {
 public:
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool keepAnimatorStateOnDisable = false;
  bool applyRootMotion = false;

  static void Bind(MethodTable<Animator>& m);
  ~Animator() override;

  // The controller; setting one starts its layers at their default states.
  const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
  void SetController(AnimatorControllerPtr controller);

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  // Jumps to a state (layer -1: the first layer that has it), at a normalized time.
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
  bool HasState(int layer, const std::string& state) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // IK goals, kept for the pose (set them in OnAnimatorIK).
  void SetIKPosition(AvatarIKGoal goal, Vector3 position);
  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
  Quaternion GetIKRotation(AvatarIKGoal goal) const;
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  void SetLookAtPosition(Vector3 position) { lookAt_ = position; }
  void SetLookAtWeight(float weight) { lookAtWeight_ = Mathf::Clamp01(weight); }
  Vector3 lookAtPosition() const { return lookAt_; }
  float lookAtWeight() const { return lookAtWeight_; }

  // One step of `seconds` (already scaled by the clock the update mode picks).
  void Advance(float seconds);

  void Awake() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;
  struct Param {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float value = 0;
  };
  struct LayerState {
    int state = -1;        // index into the controller layer's states
    double position = 0;   // seconds since the state began, at the state's rate
    bool fresh = true;     // events at the very start still to fire
    uint32_t entries = 0;  // counts state changes, so a step sees one made by its events
    float weight = 1;
  };
  struct Goal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0, rotationWeight = 0;
  };
  Param* FindOrWarn(const std::string& name, AnimatorParameterType type);
  const Param* Lookup(const std::string& name) const;
  void ResetToDefaults();
  void PlayByName(std::string state) { Play(state); }
  const AnimatorState* StateOf(int layer) const;
  void Enter(int layer, int state, double position);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void UseTriggers(const AnimatorTransition& t);
  bool TryTransition(int layer, double prevNorm, double curNorm);

  AnimatorControllerPtr controller_;
  std::unordered_map<std::string, Param> params_;
  std::vector<LayerState> layers_;
  Goal goals_[4];
  Vector3 lookAt_;
  float lookAtWeight_ = 0;
  AnimationSystem* system_ = nullptr;
};

// Legacy animation: clips by name, played one at a time.
class Animation : public Behaviour {
 public:
  AnimationClipPtr clip;  // the default clip
  std::vector<AnimationClipPtr> clips;
  bool playAutomatically = true;
  float speed = 1;

  static void Bind(MethodTable<Animation>& m);
  ~Animation() override;

  void AddClip(AnimationClipPtr c);
  AnimationClipPtr GetClip(const std::string& name) const;
  bool Play();                         // the default clip
  bool Play(const std::string& name);  // false when there is no such clip
  void CrossFade(const std::string& name) { Play(name); }
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(const std::string& name) const { return playing_ && playing_->name == name; }
  float time() const { return static_cast<float>(position_); }

  void Advance(float seconds);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override { Stop(); }

 private:
  friend class AnimationSystem;
  bool PlayByName(std::string name) { return Play(name); }
  AnimationClipPtr playing_;
  double position_ = 0;
  bool fresh_ = false;
  AnimationSystem* system_ = nullptr;
};

// Advances every animator and legacy animation in the Animation phase, then runs
// OnAnimatorIK on the animated objects.
// Animates (and checks animation events at scene build) from the first frame on.
void InstallAnimation(Runtime& rt);

class AnimationSystem : public FrameService {
 public:
  AnimationSystem() = default;
  ~AnimationSystem() override;
  void Animate(Runtime& rt) override { Tick(rt); }
  // Animation events name methods of the animated object's behaviours: checked at build.
  void SceneBuilt(Runtime& rt, std::vector<std::string>& problems) override;
  void Tick(Runtime& rt);

 private:
  friend class Animator;
  friend class Animation;
  std::vector<Animator*> animators_;
  std::vector<Animation*> animations_;
};

// Calls `method` on every behaviour of `object` that publishes it (an animation event);
// false when none does.
bool SendToBehaviours(GameObject& object, const std::string& method, const MethodArg& arg);
