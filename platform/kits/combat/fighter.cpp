/*
 * Steps all fighters on one shared clock. The first Update of a frame calls StepRoster, which
 * latches input once and then repeats three phases per sub-step: Tick for each fighter, hit tests
 * for open hit boxes, and separation of bodies. Tick advances timers, motion and the current move,
 * then hands over to Think, where derived classes can call Walk or StartMove. A landed hit goes
 * from the attacker's TestHits to the target's Hit, which picks hit-stun, knock-down or Die.
 * Callbacks can change the roster or destroy a fighter midway, hence the index loops and the self
 * references.
 */
#include "platform/kits/combat/fighter.h"

#include <algorithm>
#include <cmath>

#include "platform/kits/combat/combat_area.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace {
constexpr float kGravity = 20.0f;
// Share of knock-back speed lost per second. Total slide is close to speed / 8 whatever the
// sub-step, so a knock-back of 4 carries about half a unit.
constexpr float kKnockDrag = 8.0f;
constexpr float kFlashSeconds = 0.12f;
// Left stands for +x and Right for -x throughout, matching the 90 and -90 degree turns in Face.
float Sign(DIRECTION d) { return d == DIRECTION::Right ? -1.0f : 1.0f; }
}  // namespace

void Fighter::Bind(MethodTable<Fighter>& m) {
  m.Add("OpenHitBox", &Fighter::OpenHitBox);
  m.Add("CloseHitBox", &Fighter::CloseHitBox);
  m.Field("health", &Fighter::health);
  m.Field("animator", &Fighter::animator);
  m.Field("walkSpeed", &Fighter::walkSpeed, {Unit::MetresPerSecond, 0, 50});
  m.Field("depthSpeed", &Fighter::depthSpeed, {Unit::MetresPerSecond, 0, 50});
  m.Field("hurtBoxCenter", &Fighter::hurtBoxCenter, {Unit::Metres, -10, 10});
  m.Field("hurtBoxSize", &Fighter::hurtBoxSize, {Unit::Metres, 0, 20});
  m.Field("armored", &Fighter::armored);
  m.Field("state", &Fighter::state);
  m.Field("facing", &Fighter::facing);
  m.Field("hitBoxOpen", &Fighter::hitBoxOpen);
  m.Field("hitsLanded", &Fighter::hitsLanded);
}

void Fighter::OnEnable() {
  if (hurtCollider) {
    hurtCollider->isTrigger = true;
    hurtCollider->center = hurtBoxCenter;
    hurtCollider->size = hurtBoxSize;
  }
  auto& list = roster.get();
  if (std::find(list.begin(), list.end(), Ref<Fighter>(this)) == list.end())
    list.push_back(Ref(this));
  // The height at enabling becomes the floor that jumps and falls land on, so a fighter must be
  // placed before it is enabled.
  groundY_ = transform().position().y;
  // The body turns the way the fighter faces, from its first frame on.
  transform().SetRotation(Quaternion::Euler({0, facing == DIRECTION::Left ? 90.0f : -90.0f, 0}));
}

void Fighter::OnDisable() {
  auto& list = roster.get();
  // Drops dead references along with this fighter. The list may shrink while StepRoster is
  // looping, which is why that code goes by index.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Ref<Fighter>& f) { return !f || f.get() == this; }),
             list.end());
  hitBoxOpen = false;
}

bool Fighter::busy() const {
  switch (state) {
    case UNITSTATE::HIT:
    case UNITSTATE::KNOCKDOWN:
    case UNITSTATE::KNOCKDOWNGROUNDED:
    case UNITSTATE::STANDUP:
    case UNITSTATE::DEATH:
      return true;
    default:
      // Attack states are not listed: the move pointer, not the state, tells whether an attack is
      // running.
      return move_ != nullptr;
  }
}

// HIT is left out of the refusals, so a stunned fighter can be hit again and combos work.
bool Fighter::CanBeHit() const {
  if (!isActiveAndEnabled() || invulnerableTimer_ > 0) return false;
  if (health && (health->invulnerable || health->dead())) return false;
  switch (state) {
    case UNITSTATE::DEATH:
    case UNITSTATE::KNOCKDOWN:
    case UNITSTATE::KNOCKDOWNGROUNDED:
    case UNITSTATE::STANDUP:
      return false;
    default:
      return true;
  }
}

// Unlike CanBeHit, this accepts STANDUP: a rising fighter takes up room again although it cannot
// be hit yet.
bool Fighter::Solid() const {
  if (!isActiveAndEnabled()) return false;
  switch (state) {
    case UNITSTATE::DEATH:
    case UNITSTATE::KNOCKDOWN:
    case UNITSTATE::KNOCKDOWNGROUNDED:
      return false;
    default:
      return true;
  }
}

void Fighter::Update() {
  long long frame = Time::frameCount();
  if (steppedFrame == frame) return;
  steppedFrame = frame;
  StepRoster(Time::deltaTime());
}

void Fighter::StepRoster(float dt) {
  if (dt <= 0) return;
  // The small subtraction keeps rounding from adding a step: 0.05 s is 3 steps, not 4. A dt of 1 s
  // would need 60 and is cut to 24, which is 0.4 s of fight time.
  int steps = std::min(kMaxStepsPerFrame, static_cast<int>(std::ceil(dt / kMaxStep - 1e-4f)));
  // The inner max avoids dividing by zero when a tiny dt rounds to no steps. The outer min keeps a
  // capped frame at 1/60 s per step instead of stretching each one.
  float h = std::min(dt / static_cast<float>(std::max(steps, 1)), kMaxStep);
  auto& list = roster.get();
  // The list can change under the loops (a death, a wave released): indices, re-checked.
  for (size_t i = 0; i < list.size(); ++i)
    if (Fighter* f = list[i].get(); f && f->isActiveAndEnabled()) f->LatchInput();
  // All fighters tick before the common hit tests, so those tests see everyone's position for the
  // same sub-step.
  for (int s = 0; s < steps; ++s) {
    for (size_t i = 0; i < list.size(); ++i)
      if (Fighter* f = list[i].get(); f && f->isActiveAndEnabled()) f->Tick(h);
    for (size_t i = 0; i < list.size(); ++i)
      if (Fighter* f = list[i].get(); f && f->hitBoxOpen) f->TestHits();
    SeparateBodies();
  }
}

void Fighter::SeparateBodies() {
  // A few rounds: parting one pair can press another together in a crowd.
  for (int round = 0; round < 4; ++round)
    if (!SeparationRound()) return;
}

bool Fighter::SeparationRound() {
  auto& list = roster.get();
  const CombatBounds& area = CombatArea::current.get();
  bool moved = false;
  for (size_t i = 0; i < list.size(); ++i) {
    Fighter* a = list[i].get();
    if (!a || !a->Solid()) continue;
    for (size_t j = i + 1; j < list.size(); ++j) {
      Fighter* b = list[j].get();
      if (!b || !b->Solid()) continue;
      Vector3 pa = a->transform().position(), pb = b->transform().position();
      float dx = pb.x - pa.x, dz = pb.z - pa.z;
      float d = std::sqrt(dx * dx + dz * dz), want = a->bodyRadius + b->bodyRadius;
      if (d >= want) continue;
      // Along the line between them; one on top of the other parts along x.
      float nx = d > 1e-4f ? dx / d : 1.0f, nz = d > 1e-4f ? dz / d : 0.0f;
      // Each body takes half the overlap: with radii of 0.36 and centres 0.5 apart, 0.72 is wanted
      // and each moves 0.11.
      float push = (want - d) * 0.5f;
      Vector3 na = area.Clamp({pa.x - nx * push, pa.y, pa.z - nz * push});
      Vector3 nb = area.Clamp({pb.x + nx * push, pb.y, pb.z + nz * push});
      // Against the area's edge one cannot give way: the other takes the whole push.
      float gaveA = (pa.x - na.x) * nx + (pa.z - na.z) * nz;
      float gaveB = (nb.x - pb.x) * nx + (nb.z - pb.z) * nz;
      // The shortfall is measured along the line between the bodies. If a is pinned at the edge
      // and gave 0, b moves another 0.11, 0.22 in all, and is clamped again.
      if (gaveA < push - 1e-4f) nb = area.Clamp(nb + Vector3{nx, 0, nz} * (push - gaveA));
      else if (gaveB < push - 1e-4f) na = area.Clamp(na - Vector3{nx, 0, nz} * (push - gaveB));
      a->transform().SetPosition(na);
      b->transform().SetPosition(nb);
      moved = true;
    }
  }
  return moved;
}

// The order matters: hit-stop returns before motion, the move clock, reactions and Think, so all
// of these freeze together. State time and the flash run on through it.
void Fighter::Tick(float h) {
  step_ = h;
  if (state != lastState_) {
    lastState_ = state;
    stateTime_ = 0;
  }
  stateTime_ += h;
  if (flashTimer_ > 0 && (flashTimer_ -= h) <= 0) RestoreColors();
  if (hitStopTimer_ > 0) {
    hitStopTimer_ -= h;
    if (animator) animator->speed = 0;
    return;
  }
  // Undoes the zero speed set during hit-stop, on the first sub-step after the freeze ends.
  if (animator && animator->speed == 0) animator->speed = 1;
  if (invulnerableTimer_ > 0) invulnerableTimer_ -= h;
  ApplyMotion(h);
  // Health can run out without a hit (a bullet, a script): the fall is the same.
  if (state != UNITSTATE::DEATH && health && health->dead()) Die(facing == DIRECTION::Left ? -1.0f : 1.0f);

  if (move_) {
    moveTime_ += h;
    // The window runs on the fight's clock; the animator only shows the move. A sub-step is
    // shorter than any window, so every window is open for at least one test.
    if (!hitBoxOpen && moveTime_ >= move_->startup && moveTime_ < move_->startup + move_->active)
      OpenHitBox();
    else if (hitBoxOpen && moveTime_ >= move_->startup + move_->active)
      CloseHitBox();
    // move_ is tested again because opening the hit box lands hits at once, and the code those
    // reach may have ended this move.
    if (move_ && moveTime_ >= move_->total()) {
      CloseHitBox();
      move_ = nullptr;
      // Move and state are cleared before the hook, so an override of OnMoveEnded can chain
      // straight into StartMove.
      state = UNITSTATE::IDLE;
      OnMoveEnded();
    }
  } else {
    switch (state) {
      case UNITSTATE::HIT:
        if ((reactionTimer_ -= h) <= 0) state = UNITSTATE::IDLE;
        break;
      case UNITSTATE::KNOCKDOWN:
        reactionTimer_ -= h;
        // Needs both the timer and a landing, since ApplyMotion zeroes the vertical speed on
        // touching the ground. A launch at 4.5 lasts about 0.45 s, so on level ground the default
        // 0.6 s timer decides.
        if (reactionTimer_ <= 0 && verticalVelocity_ == 0) {
          state = UNITSTATE::KNOCKDOWNGROUNDED;
          reactionTimer_ = groundedTime;
        }
        break;
      case UNITSTATE::KNOCKDOWNGROUNDED:
        if ((reactionTimer_ -= h) <= 0) {
          state = UNITSTATE::STANDUP;
          reactionTimer_ = standUpTime;
          if (animator) animator->SetTrigger("StandUp");
        }
        break;
      case UNITSTATE::STANDUP:
        if ((reactionTimer_ -= h) <= 0) {
          state = UNITSTATE::IDLE;
          // Set before the hook so that OnStoodUp already sees the protection running.
          invulnerableTimer_ = invulnerableAfterStandUp;
          OnStoodUp();
        }
        break;
      default:
        break;
    }
  }
  if (state != UNITSTATE::DEATH) Think();
}

// Moves the body by knock-back and gravity only; walking is done in Walk. Returns at once when
// there is no speed left.
void Fighter::ApplyMotion(float dt) {
  if (knockVelocity_.x == 0 && knockVelocity_.z == 0 && verticalVelocity_ == 0) return;
  Vector3 p = transform().position();
  p.x += knockVelocity_.x * dt;
  p.z += knockVelocity_.z * dt;
  float keep = std::max(0.0f, 1.0f - kKnockDrag * dt);
  knockVelocity_.x *= keep;
  knockVelocity_.z *= keep;
  // Decay alone would approach zero without reaching it; cutting off the tail lets the early
  // return above take effect.
  if (std::abs(knockVelocity_.x) < 0.05f) knockVelocity_.x = 0;
  if (std::abs(knockVelocity_.z) < 0.05f) knockVelocity_.z = 0;
  if (verticalVelocity_ != 0 || p.y > groundY_) {
    verticalVelocity_ -= kGravity * dt;
    p.y += verticalVelocity_ * dt;
    if (p.y <= groundY_) {
      p.y = groundY_;
      verticalVelocity_ = 0;
    }
  }
  transform().SetPosition(CombatArea::current.get().Clamp(p));
}

bool Fighter::StartMove(const AttackData& m) {
  if (busy() || !isActiveAndEnabled()) return false;
  // Keeps a pointer, not a copy, so the record must outlive the move.
  move_ = &m;
  moveTime_ = 0;
  state = m.state;
  hitBoxOpen = false;
  // Forgetting the last swing's targets lets them be hit again; within one swing each is hit at
  // most once.
  hitThisSwing_.clear();
  if (animator && animator->isActiveAndEnabled()) animator->SetTrigger(m.name);
  // Chosen so that the rise and fall fill the move: a total of 0.6 s gives a speed of 6, a peak
  // near 0.9 and a landing as the move ends.
  if (m.state == UNITSTATE::JUMPKICK) verticalVelocity_ = kGravity * m.total() * 0.5f;
  return true;
}

void Fighter::StopMove() {
  CloseHitBox();
  move_ = nullptr;
  // With move_ cleared, busy() is true only for reactions, and those must keep their state.
  if (state != UNITSTATE::DEATH && !busy()) state = UNITSTATE::IDLE;
}

// Speed is scaled by the sub-step stored in Tick, so this belongs in Think. At 3 units per second
// a full step covers 0.05 units.
void Fighter::Walk(float x, float z) {
  if (busy()) return;
  if (x == 0 && z == 0) {
    state = UNITSTATE::IDLE;
    return;
  }
  Vector3 p = transform().position();
  p.x += x * walkSpeed * step_;
  p.z += z * depthSpeed * step_;
  transform().SetPosition(CombatArea::current.get().Clamp(p));
  state = UNITSTATE::WALK;
  if (x > 0.05f) Face(DIRECTION::Left);
  else if (x < -0.05f) Face(DIRECTION::Right);
}

void Fighter::Face(DIRECTION d) {
  if (d != DIRECTION::Left && d != DIRECTION::Right) return;
  if (facing == d) return;
  facing = d;
  transform().SetRotation(Quaternion::Euler({0, d == DIRECTION::Left ? 90.0f : -90.0f, 0}));
}

void Fighter::FaceTowards(Vector3 point) {
  float dx = point.x - transform().position().x;
  // The small dead band keeps a fighter standing on the point from flipping back and forth.
  if (std::abs(dx) > 0.01f) Face(dx > 0 ? DIRECTION::Left : DIRECTION::Right);
}

float Fighter::DistanceTo(Fighter& other) {
  Vector3 a = position(), b = other.position();
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

CombatBox Fighter::HurtBox() const {
  Vector3 p = transform().position();
  return {p + hurtBoxCenter, hurtBoxSize * 0.5f};
}

CombatBox Fighter::HitBox() const {
  Vector3 p = transform().position();
  if (!move_) return {p, {}};
  const Vector3& o = move_->hitBoxOffset;
  // Only the x offset is mirrored: a reach of 0.8 from x = 2 is centred on 2.8 facing Left and on
  // 1.2 facing Right.
  return {{p.x + Sign(facing) * o.x, p.y + o.y, p.z + o.z}, move_->hitBoxSize * 0.5f};
}

void Fighter::OpenHitBox() {
  if (!move_ || state == UNITSTATE::DEATH) return;
  hitBoxOpen = true;
  // Tests right away instead of waiting for the common pass; the swing's target list prevents a
  // second hit there.
  TestHits();
}

void Fighter::CloseHitBox() { hitBoxOpen = false; }

void Fighter::TestHits() {
  if (!move_ || !hitBoxOpen) return;
  CombatBox box = HitBox();
  // Targets first: a hit can end a fighter and change the roster under the loop.
  std::vector<Fighter*>& targets = hitThisSwing_;
  // Entries before this index were hit in earlier sub-steps of the same swing; only those added
  // now are damaged below.
  size_t already = targets.size();
  auto consider = [&](Fighter* f, const CombatBox& hurt) {
    // Fighters with the same tag are on one side and cannot hit each other.
    if (!f || f == this || f->gameObject().tag == gameObject().tag || !f->CanBeHit()) return;
    if (std::find(targets.begin(), targets.end(), f) != targets.end()) return;
    if (box.Overlaps(hurt)) targets.push_back(f);
  };
  // This fighter's own collider decides the route: with one it asks the physics world, without one
  // it scans the roster.
  if (hurtCollider) {
    // The physics world finds the hurt boxes near the hit box; their boxes decide.
    int n = Physics::OverlapSphereNonAlloc(box.center, box.extents.magnitude(), overlaps_,
                                          Physics::AllLayers, QueryTriggerInteraction::Collide);
    for (int i = 0; i < n; ++i) {
      Collider* c = overlaps_[static_cast<size_t>(i)];
      Fighter* f = c ? c->GetComponentInParent<Fighter>() : nullptr;
      // A fighter may carry other colliders; only the registered hurt box counts.
      if (!f || !f->hurtCollider || f->hurtCollider.get() != c) continue;
      Bounds b = c->bounds();
      consider(f, {b.center, b.extents});
    }
  } else {
    for (const Ref<Fighter>& ref : roster.get()) consider(ref.get(), ref ? ref->HurtBox() : CombatBox{});
  }
  // The hit's values are copied out first, because a callback during the loop may clear move_.
  DamageObject d{move_->damage, move_->knockback, move_->hitStun, move_->knockDown,
                 move_->hitStop, facing, &gameObject(), move_->name};
  Ref<Fighter> self(this);
  for (size_t i = already; i < targets.size(); ++i) {
    Ref<Fighter> target(targets[i]);
    // Checked again since an earlier hit in this loop may have changed what the target can take.
    if (!target || !target->CanBeHit()) continue;
    target->Hit(d);
    // The hit may have destroyed the attacker, so its members must not be touched after this
    // point.
    if (!self) return;
    ++hitsLanded;
    // Attacker and target freeze together; with several targets the longest stop counts and they
    // do not add up.
    hitStopTimer_ = std::max(hitStopTimer_, d.hitStop);
  }
}

void Fighter::Hit(const DamageObject& d) {
  if (!CanBeHit()) return;
  bool damaged = false;
  if (armored && move_ && !d.knockDown) {
    // It takes the damage and keeps swinging.
    Flash();
    Ref<Fighter> alive(this);
    if (health) health->SubstractHealth(d.damage);
    // A survivor stops here, with its move intact and no call to OnHitTaken. A killing blow goes
    // on to the normal death path.
    if (!alive || !(health && health->dead())) return;
    damaged = true;
  }
  CloseHitBox();
  move_ = nullptr;
  float push = Sign(d.from);
  // The target turns to face the blow: pushed towards +x, it looks towards -x.
  Face(push > 0 ? DIRECTION::Right : DIRECTION::Left);
  hitStopTimer_ = d.hitStop;
  Flash();
  Ref<Fighter> self(this);
  // The flag stops an armored fighter's fatal hit from being subtracted twice.
  if (health && !damaged) health->SubstractHealth(d.damage);
  if (!self) return;
  if (health && health->dead()) {
    Die(push);
    return;
  }
  if (d.knockDown) {
    state = UNITSTATE::KNOCKDOWN;
    reactionTimer_ = knockDownAirTime;
    verticalVelocity_ = 4.5f;
    // A knock-down throws with a speed of at least 3, so even a knockback of 1 visibly carries the
    // body.
    knockVelocity_ = {push * std::max(d.knockback, 3.0f), 0, 0};
    if (animator) animator->SetTrigger("KnockDown");
    OnKnockedDown();
  } else {
    state = UNITSTATE::HIT;
    reactionTimer_ = d.hitStun;
    knockVelocity_ = {push * d.knockback, 0, 0};
    if (animator) animator->SetTrigger("Hit");
  }
  OnHitTaken(d);
}

// Reached from Hit and from Tick when health runs out by other means. Tick has no way out of DEATH
// and stops calling Think, though ApplyMotion still carries the body to the ground.
void Fighter::Die(float push) {
  CloseHitBox();
  move_ = nullptr;
  state = UNITSTATE::DEATH;
  knockVelocity_ = {push * deathKnockback, 0, 0};
  verticalVelocity_ = 3.0f;
  if (animator) animator->SetTrigger("Death");
  OnDeath();
}

void Fighter::Flash() {
  if (!body) return;
  // Colours are read once, before the first wash. Reading them on a later flash could store the
  // red as the model's own colour.
  if (partColors_.empty())
    for (Renderer* r : body->GetComponentsInChildren<Renderer>(true))
      partColors_.push_back({Ref(r), r->material().color});
  // A hot red wash over every part, then back to the model's colours.
  for (auto& p : partColors_) {
    if (!p.part) continue;
    Color c = p.color;
    // Lifts red and dims the rest: (0.4, 0.5, 1.0) becomes (0.7, 0.15, 0.3), with alpha unchanged.
    p.part->material().color = Color(0.5f + 0.5f * c.r, 0.3f * c.g, 0.3f * c.b, c.a);
  }
  // A new hit restarts the timer, and Tick restores the colours once when it runs out.
  flashTimer_ = kFlashSeconds;
}

void Fighter::RestoreColors() {
  for (auto& p : partColors_)
    if (p.part) p.part->material().color = p.color;
}
