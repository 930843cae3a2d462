#pragma once
// What the hero and the enemies share: a body that walks inside the combat area, moves made
// of timed records whose hit boxes the animator opens, a hurt box, and the reactions to a hit
// (hit-stun, knock-back, knock-down and get-up with a short invulnerability, death).
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/combat/combat_types.h"
#include "platform/kits/combat/health_system.h"
#include "platform/kits/combat/unit_animator.h"

class BoxCollider;
class Collider;
class Renderer;

class Fighter : public Behaviour, public IDamagable {
 public:
  // Every fighter on an active object, in the order they were enabled (one flat list the
  // hit tests run over).
  static inline RunStatic<std::vector<Ref<Fighter>>> roster{"Fighter.roster"};

  // ---- Scene data ----
  Ref<HealthSystem> health;
  Ref<UnitAnimator> animator;
  Ref<GameObject> body;  // the drawn model; its parts flash when hit
  // The hurt box as a physics trigger (sized from hurtBoxCenter / hurtBoxSize when enabled):
  // hit boxes find their targets through it, bullets meet it.
  Ref<BoxCollider> hurtCollider;
  float walkSpeed = 3.0f;      // units per second along x
  float depthSpeed = 2.0f;     // along z
  Vector3 hurtBoxCenter{0, 1, 0};
  Vector3 hurtBoxSize{0.8f, 2.0f, 0.8f};
  float knockDownAirTime = 0.6f;
  float groundedTime = 0.9f;
  float standUpTime = 0.5f;
  float invulnerableAfterStandUp = 1.0f;
  float deathKnockback = 4.0f;
  bool armored = false;  // a hit that does not knock down leaves its move going

  // ---- Working state ----
  UNITSTATE state = UNITSTATE::IDLE;
  DIRECTION facing = DIRECTION::Left;
  bool hitBoxOpen = false;
  int hitsLanded = 0;  // over the fighter's life

  static void Bind(MethodTable<Fighter>& m);

  void OnEnable() override;
  void OnDisable() override;
  // The shared clock (hit-stop, moves, reactions), then the subclass's Think.
  void Update() final;
  void LateUpdate() override;

  // Animation events.
  void OpenHitBox();
  void CloseHitBox();

  // IDamagable: applies the hit unless the fighter cannot be hit now.
  void Hit(const DamageObject& d) override;
  bool CanBeHit() const;
  bool IsPlayer() const { return gameObject().CompareTag("Player"); }
  bool busy() const;  // in a move or a reaction
  bool attacking() const { return move_ != nullptr; }
  const AttackData* currentMove() const { return move_; }
  float moveRemaining() const { return move_ ? move_->total() - moveTime_ : 0.0f; }
  float invulnerableFor() const { return invulnerableTimer_; }

  CombatBox HurtBox() const;
  CombatBox HitBox() const;  // of the current move (meaningless without one)
  Vector3 position() { return transform().position(); }
  float DistanceTo(Fighter& other);
  void Face(DIRECTION d);
  void FaceTowards(Vector3 point);

 protected:
  // Starts a move when the fighter is free; false when it is not.
  bool StartMove(const AttackData& move);
  // Walks by input or AI intent (x, z in -1..1), clamped to the combat area.
  void Walk(float x, float z);
  void StopMove();
  // Input or AI, each frame the fighter is not frozen by hit-stop.
  virtual void Think() {}
  virtual void OnMoveEnded() {}
  virtual void OnHitTaken(const DamageObject&) {}
  virtual void OnKnockedDown() {}
  virtual void OnStoodUp() {}
  virtual void OnDeath() {}
  // Jump arcs for the jump attack: the body leaves the ground for the move's length.
  float jumpHeight = 0;

 private:
  void TestHits();
  void Land(const DamageObject& d);
  void ApplyMotion(float dt);
  void Flash();
  void Die(float push);

  const AttackData* move_ = nullptr;
  float moveTime_ = 0;
  bool ownWindow_ = false;  // no animator: the fighter opens its hit box by its own clock
  std::vector<Fighter*> hitThisSwing_;  // at most once per activation
  std::vector<Collider*> overlaps_;     // the physics query's buffer, reused
  float reactionTimer_ = 0;
  float invulnerableTimer_ = 0;
  float hitStopTimer_ = 0;
  float flashTimer_ = 0;
  Vector3 knockVelocity_;
  float verticalVelocity_ = 0;
  float groundY_ = 0;
  struct PartColor {
    Ref<Renderer> part;
    Color color;
  };
  std::vector<PartColor> partColors_;  // the model's own colours, kept at the first flash
  void RestoreColors();
};
