#include "utilities/animation_behaviours.h"

void RandomAnimatorScript::Start() {
  Animator* animator = GetComponent<Animator>();
  if (!animator || controllers.empty()) return;
  int pick = Random::Range(0, static_cast<int>(controllers.size()));
  animator->SetController(controllers[static_cast<size_t>(pick)]);
}

void DestroyObject::Start() {
  anim = Ref(GetComponent<Animation>());
  // Our legacy animation has one speed for all its clips; the object only plays the dying one.
  if (anim && anim->GetClip(kDyingClip)) anim->speed = animationSpeed;
  Destroy(&gameObject(), kLifetime);
}

void playAnimation::OnEnable() {
  if (Animator* animator = GetComponent<Animator>()) animator->speed = 1;
}

void playAnimation::OnDisable() {
  if (Animator* animator = GetComponent<Animator>()) animator->speed = -1;
  gameObject().SetActive(false);
}
