#pragma once
// A character moved by game code rather than by forces: a capsule that slides along walls,
// climbs steps up to `stepOffset`, walks slopes up to `slopeLimit` and no steeper, and is
// seen by triggers. It does not push bodies; bodies bump into it as into a kinematic one.
#include "platform/physics/collider.h"

// What the last Move touched, as bits. In a struct so its `None` does not meet
// RigidbodyConstraints'; converts to and from int so `flags & CollisionFlags::Below` reads
// as in the engine.
struct CollisionFlags {
  enum : int { None = 0, Sides = 1, Above = 2, Below = 4 };
  int value = None;
  constexpr CollisionFlags(int v = None) : value(v) {}
  constexpr operator int() const { return value; }
};

class CharacterController : public Collider {
 public:
  // Scene data.
  float height = 2;
  float radius = 0.5f;
  float slopeLimit = 45;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;  // a quarter of it is kept between the capsule and what it touches
  float minMoveDistance = 0.001f;
  Vector3 center;
  bool detectCollisions = true;  // whether bodies bump into it

  static void Bind(MethodTable<CharacterController>& m);
  ColliderShape shape() const override;

  // Moves by `motion` (world units), stopped and deflected by what is in the way.
  CollisionFlags Move(Vector3 motion);
  // Moves at `speed` (units per second, y ignored) with gravity; true when grounded.
  bool SimpleMove(Vector3 speed);
  bool isGrounded() const { return (flags_ & CollisionFlags::Below) != 0; }
  Vector3 velocity() const { return velocity_; }
  CollisionFlags collisionFlags() const { return flags_; }

 private:
  CollisionFlags flags_;
  Vector3 velocity_;
  float fallSpeed_ = 0;  // SimpleMove's gravity
};
