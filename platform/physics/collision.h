#pragma once
// What a collision callback is told: the other side, the contact points, how hard it was.
#include <vector>

#include "platform/engine/object.h"

class Collider;
class Rigidbody;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;        // from the other collider towards this one
  float separation = 0;  // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// Seen from one side of a contact pair; everything named here is the other side, valid for
// the duration of the callback.
class Collision {
 public:
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the other rigidbody's object, else the collider's
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
  Vector3 relativeVelocity;  // the other's velocity minus this one's, before the step
  Vector3 impulse;           // the total impulse the contact put on this side in the step
  int contactCount = 0;
  std::vector<ContactPoint> contacts;  // empty on exit

  ContactPoint GetContact(int index) const {
    return index >= 0 && index < contactCount ? contacts[static_cast<size_t>(index)]
                                              : ContactPoint{};
  }
};
