#pragma once
// What the hero and the enemies share: a body that walks inside the combat area, moves made
// of timed records whose hit boxes the animator opens, a hurt box, and the reactions to a hit
// (hit-stun, knock-back, knock-down and get-up with a short invulnerability, death).
//
// The fight runs as one system: the first fighter to update in a frame steps every fighter of
// the roster together, in sub-steps of at most kMaxStep, so a move's hit window is never
// stepped over however fast game time runs, and bodies are pushed apart after every sub-step.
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
  // The frame the roster was last stepped in.
  static inline RunStatic<long long> steppedFrame{"Fighter.steppedFrame", -1};

  // The longest sub-step, and how many a frame may take: as much fight time as the physics
  // world steps in a frame (its fixed steps are capped too). Game time beyond it is dropped
  // for the fight, so at the highest time scales a fight plays out slower than the clock.
  static constexpr float kMaxStep = 1.0f / 60.0f;
  static constexpr int kMaxStepsPerFrame = 24;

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
  // Half the body's width along the ground: two standing fighters keep their centres at least
  // the sum of theirs apart.
  float bodyRadius = 0.36f;

  // ---- Working state ----
  UNITSTATE state = UNITSTATE::IDLE;
  DIRECTION facing = DIRECTION::Left;
  bool hitBoxOpen = false;
  int hitsLanded = 0;  // over the fighter's life
  bool celebrating = false;  // the fight is won: the pose cheers

  static void Bind(MethodTable<Fighter>& m);

  void OnEnable() override;
  void OnDisable() override;
  // Steps the roster once a frame (see above).
  void Update() final;
  // Every fighter of the roster, dt seconds of fight time, in sub-steps.
  static void StepRoster(float dt);
  // Pushes overlapping standing bodies apart along the ground.
  static void SeparateBodies();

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
  float moveTime() const { return move_ ? moveTime_ : 0.0f; }
  float stateTime() const { return stateTime_; }  // seconds in the current state
  float invulnerableFor() const { return invulnerableTimer_; }
  bool frozen() const { return hitStopTimer_ > 0; }
  // Stands on the ground and takes up room: not down, not dying.
  bool Solid() const;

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
  // Input, once a frame before the sub-steps.
  virtual void LatchInput() {}
  // Input or AI, each sub-step the fighter is not frozen by hit-stop.
  virtual void Think() {}
  virtual void OnMoveEnded() {}
  virtual void OnHitTaken(const DamageObject&) {}
  virtual void OnKnockedDown() {}
  virtual void OnStoodUp() {}
  virtual void OnDeath() {}
  // Jump arcs for the jump attack: the body leaves the ground for the move's length.
  float jumpHeight = 0;
  // The sub-step being run (the fight's delta time).
  float dt() const { return step_; }

 private:
  // One sub-step: the clocks (hit-stop, move window, reactions), knock-back motion, Think.
  void Tick(float h);
  // One pass over the standing pairs; false when nobody had to move.
  static bool SeparationRound();
  void TestHits();
  void Land(const DamageObject& d);
  void ApplyMotion(float dt);
  void Flash();
  void Die(float push);

  const AttackData* move_ = nullptr;
  float moveTime_ = 0;
  float step_ = 0;
  float stateTime_ = 0;
  UNITSTATE lastState_ = UNITSTATE::IDLE;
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
