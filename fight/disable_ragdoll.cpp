/*
 * Keeps a character under animation until a moving hero bumps into it, then frees its bones to
 * physics, throws it backwards and hides it six seconds later.
 */
#include "fight/disable_ragdoll.h"

#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

void disableRagdoll::Bind(MethodTable<disableRagdoll>& m) {
  m.Add("DisableRagdoll", &disableRagdoll::DisableRagdoll);
  m.Add("SetOffCharacter", &disableRagdoll::SetOffCharacter);
  m.Field("playerRoot", &disableRagdoll::playerRoot);
}

void disableRagdoll::Start() {
  if (auto* body = GetComponent<Rigidbody>()) body->useGravity = false;
}

void disableRagdoll::DisableRagdoll(bool active) {
  if (!playerRoot) return;
  // The bones are kinematic exactly when active is false. Passing true to the search takes in
  // inactive children too, so no bone is left in the other mode.
  for (Rigidbody* b : playerRoot->GetComponentsInChildren<Rigidbody>(true)) b->isKinematic = !active;
  for (Collider* c : playerRoot->GetComponentsInChildren<Collider>(true)) c->set_enabled(active);
}

void disableRagdoll::OnCollisionEnter(Collision& collision) {
  if (!collision.collider || !collision.collider->gameObject().CompareTag("Player")) return;
  Rigidbody* hero = collision.collider->attachedRigidbody();
  if (!hero || hero->velocity().magnitude() <= 0) return;  // a standing hero pushes nobody over
  DisableRagdoll(true);
  // The animator stops once the bones are free, because a running one would keep writing poses
  // over the physics.
  if (auto* animator = GetComponent<Animator>()) animator->set_enabled(false);
  if (auto* body = GetComponent<Rigidbody>())
    body->AddForce(transform().forward() * -500.0f, ForceMode::Impulse);
  // The name must match the one added in Bind.
  Invoke("SetOffCharacter", 6.0f);
}
