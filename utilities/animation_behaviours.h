#pragma once
// Tiny behaviours that drive the animation of the object carrying them.
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"

// On its first frame installs one of `controllers`, picked uniformly, on the object's animator.
class RandomAnimatorScript : public Behaviour {
 public:
  // Scene data.
  std::vector<AnimatorControllerPtr> controllers;

  static void Bind(MethodTable<RandomAnimatorScript>& m) {
    m.Field("controllers", &RandomAnimatorScript::controllers);
  }

  void Start() override;
};

// On its first frame sets the speed of the dying clip, then removes its object 5 s later.
class DestroyObject : public Behaviour {
 public:
  static constexpr float kLifetime = 5.0f;
  static constexpr const char* kDyingClip = "deer_died";

  // Found on the object on its first frame.
  Ref<Animation> anim;
  // Scene data.
  float animationSpeed = 1.0f;

  static void Bind(MethodTable<DestroyObject>& m) {
    m.Field("anim", &DestroyObject::anim);
    m.Field("animationSpeed", &DestroyObject::animationSpeed);
  }

  void Start() override;
};

// Plays the animator forwards while the object is on; when switched off it reverses it (so the
// next switch-on starts from the reversed state) and switches the object off.
class playAnimation : public Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
