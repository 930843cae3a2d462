/*
 * Runs the axe as a small state machine: the button and timer methods record requests in throwit,
 * throwit2 and pull, and Update acts on them once per frame. While the axe is held, Update aims
 * and triggers the throw animation, whose event calls WeaponThrow and hands the axe over to
 * physics. A pull request then makes it kinematic again, and Update moves it along a curve until
 * WeaponCatch puts it back in the hand. hasWeapon and pulling tell these phases apart, so they
 * must change in step with the axe's parent and rigid body.
 */
#include "fight/throw_controller.h"

#include "fight/weapon_script.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderers.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/ui/graphic.h"
#include "world/camera_controller.h"

// The method names must match the strings given to Invoke in this class and the event name in
// WithThrowLayer.
void ThrowController::Bind(MethodTable<ThrowController>& m) {
  m.Add("throwaxe", &ThrowController::throwaxe);
  m.Add("throwaxe1", &ThrowController::throwaxe1);
  m.Add("pullaxe", &ThrowController::pullaxe);
  m.Add("Recall", &ThrowController::Recall);
  m.Add("delaycam", &ThrowController::delaycam);
  m.Add("delaycam2", &ThrowController::delaycam2);
  m.Add("WeaponThrow", &ThrowController::WeaponThrow);
  m.Add("WeaponStartPull", &ThrowController::WeaponStartPull);
  m.Add("WeaponCatch", &ThrowController::WeaponCatch);
  m.Field("weapon", &ThrowController::weapon);
  m.Field("hand", &ThrowController::hand);
  m.Field("curvePoint", &ThrowController::curvePoint);
  m.Field("spine", &ThrowController::spine);
  m.Field("throwPower", &ThrowController::throwPower);
  m.Field("cameraZoomOffset", &ThrowController::cameraZoomOffset);
  m.Field("walking", &ThrowController::walking);
  m.Field("aiming", &ThrowController::aiming);
  m.Field("hasWeapon", &ThrowController::hasWeapon);
  m.Field("pulling", &ThrowController::pulling);
  m.Field("throwit", &ThrowController::throwit);
  m.Field("throwit2", &ThrowController::throwit2);
  m.Field("pull", &ThrowController::pull);
  m.Field("LookAngleX", &ThrowController::LookAngleX);
  m.Field("returnTime", &ThrowController::returnTime);
  m.Field("origLocPos", &ThrowController::origLocPos);
  m.Field("origLocRot", &ThrowController::origLocRot);
  m.Field("pullPosition", &ThrowController::pullPosition);
  m.Field("glowParticle", &ThrowController::glowParticle);
  m.Field("catchParticle", &ThrowController::catchParticle);
  m.Field("trailParticle", &ThrowController::trailParticle);
  m.Field("trailRenderer", &ThrowController::trailRenderer);
  m.Field("reticle", &ThrowController::reticle);
  m.Field("CrossChair", &ThrowController::CrossChair);
  m.Field("aimbtn", &ThrowController::aimbtn);
  m.Field("othercontrols", &ThrowController::othercontrols);
  m.Field("playercamera", &ThrowController::playercamera);
  m.Field("axecam", &ThrowController::axecam);
}

void ThrowController::Start() {
  animator_ = Ref(GetComponentInChildren<Animator>());
  if (weapon) {
    weaponRb_ = Ref(weapon->GetComponent<Rigidbody>());
    weaponCollider_ = Ref(weapon->GetComponent<BoxCollider>());
    weaponScript_ = Ref(weapon->GetComponent<WeaponScript>());
    // This rest pose is relative to the axe's parent at this moment. WeaponCatch restores it under
    // `hand`, so it only fits if the axe starts as a child of `hand`.
    origLocPos = weapon->transform().localPosition();
    origLocRot = weapon->transform().localEulerAngles();
  }
  if (reticle) reticle->color.a = 0;
}

namespace {
// The signed shortest turn from `from` to `to`, in -180..180 degrees.
float DeltaAngle(float from, float to) {
  // Repeat wraps the difference into 0..360, and the upper half becomes a negative turn: from 350
  // to 10 gives 20, from 10 to 350 gives 340 and so -20.
  float d = Mathf::Repeat(to - from, 360);
  return d > 180 ? d - 360 : d;
}
}  // namespace

// The aiming rig may look down 45 degrees at most, whichever way the hero aims.
void ThrowController::SetAimRigTilt() {
  if (!axecam) return;
  if (auto* rig = axecam->GetComponent<OrbitCamera>()) rig->cameraLimit.x = -45;
}

void ThrowController::Update() {
  LookAngleX += TouchInput::GetAxis("Mouse X") * 1.5f;
  Transform& t = transform();
  SetAimRigTilt();
  if (aiming) {
    Invoke("delaycam", 0.3f);
    t.SetLocalRotation(Quaternion::Euler(0, LookAngleX, 0));
  } else {
    Invoke("delaycam2", 0.3f);
    Vector3 e = t.localEulerAngles();
    // Takes a fifth of the remaining pitch off each frame, the short way round: 30 becomes 24, and
    // 350 becomes 352.
    e.x += 0.2f * DeltaAngle(e.x, 0);
    t.SetLocalEulerAngles(e);
  }
  if (animator_) animator_->SetBool("pulling", pulling);

  if (hasWeapon) {
    if (throwit) {
      if (othercontrols) othercontrols->SetActive(false);
      Aim(true, true);
    } else {
      if (othercontrols) othercontrols->SetActive(true);
      Aim(false, true);
    }
  }

  if (hasWeapon) {
    if (weaponCollider_) weaponCollider_->set_enabled(false);
    // A throw request made before aiming stays set until aiming is true; clearing it here fires
    // the trigger once per press.
    if (aiming && throwit2) {
      if (animator_) animator_->SetTrigger("throw");
      throwit2 = false;
    }
  } else {
    if (weaponCollider_) weaponCollider_->set_enabled(true);
    if (pull) {
      WeaponStartPull();
      // A leftover pull would restart the return every frame, and a leftover throwit would resume
      // aiming as soon as the axe is caught.
      throwit = throwit2 = pull = false;
    }
  }

  if (pulling) {
    // The branch above has just enabled the collider because the axe is out of the hand; it goes
    // off again so that the returning axe strikes nothing.
    if (weaponCollider_) weaponCollider_->set_enabled(false);
    // At 1.5 per second the flight takes about 0.67 s. The last step up to the hand is made by
    // WeaponCatch, not by the curve.
    if (returnTime >= 1) {
      WeaponCatch();
      return;
    }
    if (weapon && hand) {
      // Without a curve point the middle point equals the start, so the path is a straight line
      // that speeds up: a quarter of the way at half time. The hand is read each frame, so the end
      // follows a moving hero.
      const Vector3 p1 = curvePoint ? curvePoint->transform().position() : pullPosition;
      weapon->transform().SetPosition(
          GetQuadraticCurvePoint(returnTime, pullPosition, p1, hand->transform().position()));
    }
    returnTime += 1.5f * Time::deltaTime();
  }
}

void ThrowController::Aim(bool state, bool changeCamera, float) {
  // While walking, the request is dropped whole, so aiming keeps its last value.
  if (walking) return;
  aiming = state;
  if (animator_) animator_->SetBool("aiming", state);
  if (reticle) {
    // Asked every frame: a fade starts only when the wanted alpha changes.
    const float to = state ? 1.0f : 0.0f;
    const bool fading = reticleFade_.active();
    // During a fade the alpha lies between the two ends, so the fade's target is compared instead;
    // at rest the alpha itself is compared.
    if ((fading && reticleTo_ != to) || (!fading && reticle->color.a != to)) {
      reticleFade_.Kill();
      reticleFade_ = Tween::Fade(*reticle, to, 0.2f);
    }
    reticleTo_ = to;
  }
  // changeCamera gates only the glow; the cameras follow `aiming` through the delayed calls in
  // Update.
  if (changeCamera && glowParticle) {
    if (state) {
      glowParticle->Play();
    } else {
      glowParticle->Stop();
    }
  }
}

void ThrowController::throwaxe() {
  throwit = !throwit;
  // Aiming starts from the way the hero faces, not from wherever the last aim ended.
  if (throwit && !aiming) LookAngleX = transform().localEulerAngles().y;
}

void ThrowController::throwaxe1() {
  throwit2 = true;
  // The two seconds run from the button press, not from the axe's release.
  Invoke("pullaxe", 2.0f);
}

void ThrowController::pullaxe() {
  if (CrossChair) CrossChair->SetActive(false);
  // Only a request: Update starts the return once the axe has left the hand.
  pull = true;
  if (aimbtn) aimbtn->SetActive(true);
}

void ThrowController::Recall() {
  if (hasWeapon || pulling) return;
  CancelInvoke("pullaxe");  // the scheduled one would otherwise pull the next throw back at once
  pullaxe();
}

AnimatorControllerPtr ThrowController::WithThrowLayer(const AnimatorController& base) {
  // Works on a copy, so the base controller stays as it was.
  auto c = std::make_shared<AnimatorController>(base);
  c->AddParameter("throw", AnimatorParameterType::Trigger);
  c->AddParameter("aiming", AnimatorParameterType::Bool);
  c->AddParameter("pulling", AnimatorParameterType::Bool);
  AnimatorLayer& layer = c->AddLayer("Throw");
  layer.ikPass = false;
  // The new layer is the last one: over a base with one layer, its index is 1.
  const int index = static_cast<int>(c->layers.size()) - 1;
  c->AddState("Ready", 1.0f, true, index);
  c->AddState("Throw", MakeClip("Throw", 0.5f, false, {AnimationEvent{0.2f, "WeaponThrow", {}}}), index);
  c->AddTransition("Ready", "Throw", index).When("throw");
  c->AddTransition("Throw", "Ready", index).ExitTime(1);
  return c;
}

void ThrowController::delaycam() {
  if (axecam) axecam->SetActive(true);
  if (playercamera) {
    // Only the components go off; the player camera's object stays active, and delaycam2 switches
    // them back on.
    if (auto* orbit = playercamera->GetComponent<OrbitCamera>()) orbit->set_enabled(false);
    if (auto* cam = playercamera->GetComponent<Camera>()) cam->set_enabled(false);
  }
}

void ThrowController::delaycam2() {
  if (axecam) axecam->SetActive(false);
  if (playercamera) {
    if (auto* orbit = playercamera->GetComponent<OrbitCamera>()) orbit->set_enabled(true);
    if (auto* cam = playercamera->GetComponent<Camera>()) cam->set_enabled(true);
  }
}

void ThrowController::WeaponThrow() {
  Aim(false, true);
  if (!weapon) return;
  hasWeapon = false;
  if (weaponScript_) weaponScript_->activated = true;
  Transform& axe = weapon->transform();
  Transform& hero = transform();
  // Keeps the world pose, so the axe leaves from where the hand held it.
  axe.SetParent(nullptr, true);
  if (weaponRb_) {
    // Must come before AddForce, since a kinematic body does not respond to forces.
    weaponRb_->isKinematic = false;
    weaponRb_->collisionDetectionMode = CollisionDetectionMode::Continuous;
  }
  axe.SetEulerAngles({0, hero.eulerAngles().y - 90, 0});
  axe.SetPosition(axe.position() + hero.right() / 5.0f);
  Camera* cam = Camera::main();
  const Vector3 aim = cam ? cam->transform().forward() : hero.forward();
  // With the default power of 30, the impulse is 30 along the view plus 2 upwards for a slight
  // arc.
  if (weaponRb_) weaponRb_->AddForce(aim * throwPower + hero.up() * 2.0f, ForceMode::Impulse);
  if (trailRenderer) trailRenderer->emitting = true;
  if (trailParticle) trailParticle->Play();
}

void ThrowController::WeaponStartPull() {
  if (!weapon) return;
  Transform& axe = weapon->transform();
  pullPosition = axe.position();
  if (weaponRb_) {
    weaponRb_->Sleep();
    weaponRb_->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
    // Physics must let go of the axe here, because Update sets its position directly during the
    // return.
    weaponRb_->isKinematic = true;
  }
  // Both turns, 0.2 s and 0.5 s, are shorter than the return flight, so they are over before
  // WeaponCatch sets the final rotation.
  Tween::Rotate(axe, {-90, -90, 0}, 0.2f).SetEase(Ease::InOutSine);
  Tween::BlendableLocalRotateBy(axe, {90, 0, 0}, 0.5f);
  if (weaponScript_) weaponScript_->activated = true;
  pulling = true;
}

void ThrowController::WeaponCatch() {
  // Without this reset the next return would count as finished on its first frame.
  returnTime = 0;
  pulling = false;
  if (weapon) {
    Transform& axe = weapon->transform();
    if (hand) axe.SetParent(&hand->transform(), false);
    if (weaponScript_) weaponScript_->activated = false;
    axe.SetLocalEulerAngles(origLocRot);
    axe.SetLocalPosition(origLocPos);
  }
  hasWeapon = true;
  if (catchParticle) catchParticle->Play();
  if (trailRenderer) trailRenderer->emitting = false;
  if (trailParticle) trailParticle->Stop();
}

// A quadratic Bezier curve: t = 0 gives p0, t = 1 gives p2, and t = 0.5 weighs the points 0.25,
// 0.5 and 0.25.
Vector3 ThrowController::GetQuadraticCurvePoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
  const float u = 1 - t;
  return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}
