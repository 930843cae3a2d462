#pragma once
// The hero's throwing axe: aim, throw along the camera's view, call it back 2 s after the
// throw button, and catch it when its curved flight back ends in the hand.
#include "platform/animation/animation_clip.h"
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

class Animator;
class BoxCollider;
class Image;
class ParticleSystem;
class Rigidbody;
class TrailRenderer;
class WeaponScript;

class ThrowController : public Behaviour {
 public:
  // ---- Scene data ----
  Ref<GameObject> weapon;      // the axe
  Ref<GameObject> hand;        // holds the axe
  Ref<GameObject> curvePoint;  // pulls the return flight into a curve
  Ref<GameObject> spine;
  float throwPower = 30;
  float cameraZoomOffset = 0.3f;
  bool walking = true;  // aiming requests are ignored while set
  Ref<ParticleSystem> glowParticle, catchParticle, trailParticle;
  Ref<TrailRenderer> trailRenderer;
  Ref<Image> reticle;
  Ref<GameObject> CrossChair, aimbtn, othercontrols;
  Ref<GameObject> playercamera, axecam;

  // ---- Working state ----
  bool aiming = false;
  bool hasWeapon = true;
  bool pulling = false;
  bool throwit = false, throwit2 = false, pull = false;
  float LookAngleX = 0;
  float returnTime = 0;
  Vector3 origLocPos, origLocRot, pullPosition;

  static void Bind(MethodTable<ThrowController>& m);
  void Start() override;
  void Update() override;

  void Aim(bool state, bool changeCamera, float delay = 0);
  void throwaxe();   // the aim button
  void throwaxe1();  // the throw button
  void pullaxe();
  // Calls a thrown axe back now, ahead of the recall the throw button scheduled; nothing
  // while the axe is in the hand or already flying back.
  void Recall();
  void delaycam();
  void delaycam2();
  void WeaponThrow();  // the throw animation's release
  void WeaponStartPull();
  void WeaponCatch();
  static Vector3 GetQuadraticCurvePoint(float t, Vector3 p0, Vector3 p1, Vector3 p2);

  // The thrower's animation on a layer of its own over `base`: the trigger "throw" plays the
  // throw, whose event "WeaponThrow" releases the axe; the bools "aiming" and "pulling".
  static AnimatorControllerPtr WithThrowLayer(const AnimatorController& base);

 private:
  void SetAimRigTilt();
  Ref<Animator> animator_;
  Ref<Rigidbody> weaponRb_;
  Ref<BoxCollider> weaponCollider_;
  Ref<WeaponScript> weaponScript_;
  TweenHandle reticleFade_;
  float reticleTo_ = 0;
};
