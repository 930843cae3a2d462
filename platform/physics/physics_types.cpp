/*
 * Makes the physics components known through RegisterType, and sets up physics on a runtime by
 * requesting its PhysicsWorld service, whose result is not kept here.
 */
#include "platform/physics/physics_types.h"

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

void RegisterPhysicsTypes() {
  RegisterType<Rigidbody>();
  RegisterType<BoxCollider>();
  RegisterType<SphereCollider>();
  RegisterType<CapsuleCollider>();
  RegisterType<MeshCollider>();
  RegisterType<CharacterController>();
}

void InstallPhysics(Runtime& rt) { rt.Service<PhysicsWorld>(); }
