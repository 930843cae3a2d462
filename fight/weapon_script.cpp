/*
 * Drives a thrown weapon whose activated flag decides whether Update spins it. A collision takes
 * effect only when a DamageManager is found on what was hit; then the body is frozen, the spin
 * ends and the target's dead() is called.
 */
#include "fight/weapon_script.h"

#include "platform/kits/weapons/damage_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render.h"

void WeaponScript::Bind(MethodTable<WeaponScript>& m) {
  m.Field("activated", &WeaponScript::activated);
  m.Field("rotationSpeed", &WeaponScript::rotationSpeed);
  m.Field("desiredRotationSpeed", &WeaponScript::desiredRotationSpeed);
  m.Field("player", &WeaponScript::player);
}

void WeaponScript::Update() {
  // At the default 1080 degrees per second, a frame of 0.02 s turns it 21.6 degrees.
  if (activated) transform().Rotate({0, 0, rotationSpeed * Time::deltaTime()}, Space::Self);
}

void WeaponScript::OnCollisionEnter(Collision& collision) {
  GameObject* other = collision.gameObject;
  DamageManager* target = other ? other->GetComponent<DamageManager>() : nullptr;
  // The struck collider may carry the DamageManager when the collision's own object does not.
  if (!target && collision.collider) target = collision.collider->GetComponent<DamageManager>();
  if (!target) return;
  Debug::Log(target->name());
  // It stays stuck where it struck until it is called back.
  if (auto* rb = GetComponent<Rigidbody>()) {
    rb->Sleep();
    rb->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
    rb->isKinematic = true;
  }
  activated = false;
  target->dead();
}

void WeaponScript::RotateToCamera(Transform& t) {
  Camera* cam = Camera::main();
  if (!cam) return;
  desiredMoveDirection = cam->transform().forward();
  // Blends from this object's own rotation, not t's; the weight is a fixed fraction per call, 0.1
  // by default.
  t.SetRotation(Quaternion::Slerp(transform().rotation(),
                                  Quaternion::LookRotation(desiredMoveDirection),
                                  desiredRotationSpeed));
}
