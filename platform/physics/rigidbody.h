#pragma once
// A rigid body: the object and its children's colliders move as one under forces, gravity
// and contacts. Settings are plain fields picked up before the next physics step (a switch
// between kinematic and dynamic already by the next motion call); motion state goes through
// methods that talk to the body at once.
#include "platform/engine/object.h"

class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class CollisionDetectionMode {
  Discrete,
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative
};

// Bits of Rigidbody::constraints. In a struct so its `None` does not meet CollisionFlags'.
struct RigidbodyConstraints {
  enum : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126
  };
};

// A Behaviour so it follows its object's activation: a body of an inactive object is out
// of the world. Disabling it does the same.
class Rigidbody : public Behaviour {
 public:
  // Settings.
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
  Vector3 centerOfMass;  // in the object's space; the body turns about it

  static void Bind(MethodTable<Rigidbody>& m);
  ~Rigidbody() override;

  // Motion state.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 w);
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 worldCenterOfMass() const;
  // The velocity of the body at a world point (its spin included), as wheels and springs
  // need it.
  Vector3 GetPointVelocity(Vector3 worldPoint) const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
  // Pushes away from `position`, falling off linearly to nothing at `radius` (radius 0:
  // full force at any distance); the push comes from `upwardsModifier` below the position.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  // A kinematic body moves there in the next step, pushing what is in the way; a dynamic
  // one is put there.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world() const;  // the world holding this body, after pending adds
  int slot_ = -1;
  // Kept while the body is out of the world.
  Vector3 velocity_, angularVelocity_, pendingForce_;
  bool sleeping_ = false;
};
