#pragma once
// The combat kit's shared vocabulary: facing, the unit states the game rules read, attack
// and damage records, and the interface of anything a hit can land on.
#include <string>

#include "platform/engine/math.h"

class GameObject;

// Facing along the fight's x axis (Up and Down are the depth lanes).
enum class DIRECTION { Right = -1, Left = 1, Up = 2, Down = -2 };

// What a fighter is doing. The numbers are fixed: game rules compare against them.
enum class UNITSTATE {
  IDLE = 0,
  WALK = 1,
  RUN = 2,
  JUMPING = 3,
  LAND = 4,
  JUMPKICK = 5,
  PUNCH = 6,
  KICK = 7,
  ATTACK = 8,
  DEFEND = 9,
  HIT = 10,
  DEATH = 11,
  THROW = 12,
  PICKUPITEM = 13,
  KNOCKDOWN = 14,
  KNOCKDOWNGROUNDED = 15,
  GROUNDPUNCH = 16,
  GROUNDKICK = 17,
  GROUNDHIT = 18,
  STANDUP = 19,
  USEWEAPON = 20,
};

// One move, as data: its timing, what its hit does, and where its hit box sits (relative to
// the fighter, x forward along its facing).
struct AttackData {
  std::string name = "Punch1";  // also the animator trigger and state
  UNITSTATE state = UNITSTATE::PUNCH;
  float startup = 0.10f;   // seconds before the hit box opens
  float active = 0.10f;    // seconds it stays open
  float recovery = 0.20f;  // seconds after it closes before the fighter is free
  int damage = 10;
  float knockback = 1.5f;  // units per second given to the target
  float hitStun = 0.30f;   // seconds the target reels
  bool knockDown = false;
  Vector3 hitBoxOffset{0.8f, 1.0f, 0};
  Vector3 hitBoxSize{0.9f, 0.6f, 0.9f};
  float hitStop = 0.06f;  // seconds both fighters freeze when it lands

  float total() const { return startup + active + recovery; }
};

// What a landed hit carries to its target.
struct DamageObject {
  int damage = 0;
  float knockback = 0;
  float hitStun = 0;
  bool knockDown = false;
  float hitStop = 0;
  DIRECTION from = DIRECTION::Right;  // the attacker's facing: the target is pushed that way
  GameObject* inflictor = nullptr;    // for this call only
  std::string attackName;
};

// Anything a hit box or a projectile can damage.
class IDamagable {
 public:
  virtual ~IDamagable() = default;
  virtual void Hit(const DamageObject& d) = 0;
};

// A box in world space (centre and half extents), the shape of hit and hurt boxes.
struct CombatBox {
  Vector3 center;
  Vector3 extents;
  bool Overlaps(const CombatBox& o) const {
    return std::abs(center.x - o.center.x) <= extents.x + o.extents.x &&
           std::abs(center.y - o.center.y) <= extents.y + o.extents.y &&
           std::abs(center.z - o.center.z) <= extents.z + o.extents.z;
  }
};
