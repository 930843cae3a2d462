/*
 * Drives a fighter's model straight from its state and move clock. Rig records where each direct
 * child of the body sits at rest and derives a pivot, direction and length for the limbs it finds.
 * LateUpdate then chooses a direction and stretch per limb plus a torso lean and twist, first from
 * the state, then from the current move, which overrides them. Placements are computed from the
 * rest values, so nothing drifts from frame to frame. StrikePoint reads the transforms that the
 * last LateUpdate wrote.
 */
#include "platform/kits/combat/fighter_pose.h"

#include <cmath>

#include "platform/render/render.h"

namespace {
constexpr float kHitFlinchSeconds = 0.3f;
constexpr float kSquashSeconds = 0.15f;
constexpr float kFallSeconds = 0.45f;
constexpr float kLieDegrees = 86;
constexpr float kStrideRadiansPerMetre = 4.8f;
constexpr float kReachAt = 0.4f;  // share of the active window by which the limb is out

// Starts fast and settles: half the time gives 1 - 0.125 = 0.875 of the way. The clamp lets
// callers pass times beyond the end and hold there.
float EaseOut(float t) {
  t = Mathf::Clamp01(t);
  return 1 - (1 - t) * (1 - t) * (1 - t);
}
float Smooth(float t) {
  t = Mathf::Clamp01(t);
  return t * t * (3 - 2 * t);
}
Vector3 Blend(Vector3 a, Vector3 b, float t) { return Vector3::Lerp(a, b, t).normalized(); }

// The turn that takes direction a onto direction b (both unit length).
Quaternion FromTo(Vector3 a, Vector3 b) {
  float d = Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
  Vector3 axis = Vector3::Cross(a, b);
  // The cross product vanishes when the directions line up. The same direction needs no turn; the
  // opposite one needs a half turn about a perpendicular axis, built from right, or from up when a
  // lies close to right.
  if (axis.magnitude() < 1e-5f) {
    if (d > 0) return Quaternion::identity();
    axis = std::abs(a.x) < 0.9f ? Vector3::Cross(a, Vector3::right()) : Vector3::Cross(a, Vector3::up());
  }
  return Quaternion::AngleAxis(std::acos(d) * Mathf::Rad2Deg, axis.normalized());
}

GameObject* FindPart(GameObject& root, const std::string& name) {
  for (Transform* c : root.transform().children()) {
    if (c->gameObject().name == name) return &c->gameObject();
    if (GameObject* deeper = FindPart(c->gameObject(), name)) return deeper;
  }
  return nullptr;
}

void Collect(GameObject& root, std::vector<GameObject*>& out) {
  for (Transform* c : root.transform().children()) {
    out.push_back(&c->gameObject());
    Collect(c->gameObject(), out);
  }
}
}  // namespace

void FighterPose::Bind(MethodTable<FighterPose>& m) {
  m.Field("fighter", &FighterPose::fighter);
  m.Field("guardDegrees", &FighterPose::guardDegrees, {Unit::Degrees, -180, 180});
  m.Field("strideDegrees", &FighterPose::strideDegrees, {Unit::Degrees, 0, 90});
  m.Field("strikeLean", &FighterPose::strikeLean, {Unit::Degrees, -90, 90});
  m.Field("kickLean", &FighterPose::kickLean, {Unit::Degrees, -90, 90});
  m.Field("shoulderTwist", &FighterPose::shoulderTwist, {Unit::Degrees, -90, 90});
  m.Field("maxExtension", &FighterPose::maxExtension, {Unit::Ratio, 0, 1});
}

void FighterPose::Start() {
  if (!fighter) fighter = Ref(gameObject().GetComponent<Fighter>());
  Rig();
}

// Takes the model's present placement as its rest pose, so it has to run before any pose has been
// written to the parts.
void FighterPose::Rig() {
  parts_.clear();
  for (Limb& l : limbs_) l = Limb{};
  body_ = fighter && fighter->body ? fighter->body : Ref<GameObject>();
  if (!body_) return;
  lastPosition_ = transform().position();
  bodyRest_ = body_->transform().localPosition();
  GameObject* hips = FindPart(*body_, "Hips");
  hipPivot_ = hips ? hips->transform().localPosition() : Vector3{0, 0.95f, 0};
  // Only direct parts of the body move: nested parts ride on theirs.
  const char* names[kLimbs][2] = {{"RightArm", "RightHand"}, {"LeftArm", "LeftHand"},
                                  {"RightLeg", "RightFoot"}, {"LeftLeg", "LeftFoot"}};
  auto indexOf = [&](GameObject* o) {
    for (size_t i = 0; i < parts_.size(); ++i)
      if (parts_[i].t.get() == o) return static_cast<int>(i);
    return -1;
  };
  for (Transform* c : body_->transform().children()) {
    Transform& t = *c;
    // Parts at least 0.05 above the hips turn with the torso: with the default hips at 0.95, that
    // means a y of 1.0 or more.
    parts_.push_back({Ref(&t.gameObject()), t.localPosition(), t.localRotation(),
                      t.localPosition().y >= hipPivot_.y + 0.05f});
  }
  for (int l = 0; l < kLimbs; ++l) {
    GameObject* limb = FindPart(*body_, names[l][0]);
    GameObject* end = FindPart(*body_, names[l][1]);
    int li = indexOf(limb), ei = indexOf(end);
    // A limb needs both its parts as direct children of the body; otherwise it stays empty and
    // PoseLimb skips it.
    if (li < 0 || ei < 0) continue;
    Limb& out = limbs_[l];
    out.parts = {li, ei};
    out.end = ei;
    out.upper = l == RightArm || l == LeftArm;
    parts_[li].upper = parts_[ei].upper = false;  // limbs are posed on their own
    // The pivot is the limb's far end from its hand or foot.
    Vector3 mid = parts_[li].pos, tip = parts_[ei].pos;
    float half = 0;
    // Half the limb's height less a quarter of its width sets the pivot a little inside the far
    // end: 0.6 tall and 0.2 wide gives 0.3 - 0.05 = 0.25 from the middle. Without a renderer the
    // pivot is the middle itself.
    if (auto* r = limb->GetComponent<Renderer>()) half = std::max(r->size.y * 0.5f - r->size.x * 0.25f, 0.0f);
    Vector3 up = (mid - tip).normalized();
    out.pivot = mid + up * half;
    out.restDir = (tip - out.pivot).normalized();
    out.length = (tip - out.pivot).magnitude();
  }
  if (limbs_[RightArm].parts.empty()) parts_.clear();  // not a model this pose knows
}

// The last character of the move's name picks the side: "Punch2" goes to the left arm, "Punch3" to
// the right, and a name that is empty or ends in no digit to the right. A right kick falls back to
// the left leg when the right one is not rigged.
int FighterPose::LimbFor(const AttackData& move) const {
  bool leg = move.state == UNITSTATE::KICK || move.state == UNITSTATE::JUMPKICK ||
             move.state == UNITSTATE::GROUNDKICK;
  // Alternate sides along a combo: odd numbers lead with the right.
  char last = move.name.empty() ? '1' : move.name.back();
  bool right = !(last >= '0' && last <= '9') || (last - '0') % 2 == 1;
  if (leg) return right && !limbs_[RightLeg].parts.empty() ? RightLeg : LeftLeg;
  return right ? RightArm : LeftArm;
}

void FighterPose::PoseLimb(const Limb& limb, Vector3 dir, float ext, const Quaternion& upper) {
  if (limb.parts.empty()) return;
  // An arm's shoulder is carried round the hips by the torso's turn; a leg's pivot stays put.
  Vector3 pivot = limb.upper ? hipPivot_ + upper * (limb.pivot - hipPivot_) : limb.pivot;
  Quaternion turn = FromTo(limb.restDir, dir);
  for (int i : limb.parts) {
    Part& p = parts_[static_cast<size_t>(i)];
    if (!p.t) continue;
    Vector3 stretch = i == limb.end ? dir * ext : dir * (ext * 0.5f);
    p.t->transform().SetLocalPositionAndRotation(pivot + turn * (p.pos - limb.pivot) + stretch, turn * p.rot);
  }
}

void FighterPose::LateUpdate() {
  if (!body_ && fighter && fighter->body) Rig();
  Fighter* f = fighter.get();
  if (!f || !body_) return;

  Vector3 here = transform().position();
  float moved = std::sqrt((here.x - lastPosition_.x) * (here.x - lastPosition_.x) +
                          (here.z - lastPosition_.z) * (here.z - lastPosition_.z));
  lastPosition_ = here;
  // One full swing takes 2 pi / 4.8, about 1.3 m of travel. The cap keeps a sudden change of
  // position from advancing the legs by more than 2.4 radians in a frame.
  if (f->state == UNITSTATE::WALK) walkPhase_ += std::min(moved, 0.5f) * kStrideRadiansPerMetre;
  else walkPhase_ *= 0.8f;  // the legs come back together

  // The pose, in the body's own space (z forward, y up).
  float lean = 0, twist = 0, fall = 0, lift = 0, squash = 0;
  auto guard = [&](float side) {
    float g = guardDegrees * Mathf::Deg2Rad;
    return Vector3{-side * 0.12f, -std::cos(g), std::sin(g)}.normalized();
  };
  Vector3 dirs[kLimbs] = {guard(1), guard(-1), limbs_[RightLeg].restDir, limbs_[LeftLeg].restDir};
  float ext[kLimbs] = {0, 0, 0, 0};
  const float breath = std::sin(Time::time() * 2.4f);

  switch (f->state) {
    case UNITSTATE::WALK: {
      float a = strideDegrees * Mathf::Deg2Rad * std::sin(walkPhase_);
      dirs[RightLeg] = {limbs_[RightLeg].restDir.x, -std::cos(a), std::sin(a)};
      dirs[LeftLeg] = {limbs_[LeftLeg].restDir.x, -std::cos(a), -std::sin(a)};
      dirs[RightArm] = Blend(guard(1), {0, -1, 0}, 0.25f * std::sin(walkPhase_) + 0.25f);
      dirs[LeftArm] = Blend(guard(-1), {0, -1, 0}, -0.25f * std::sin(walkPhase_) + 0.25f);
      lean = 4;
      break;
    }
    case UNITSTATE::HIT: {
      // k fades from 1 to 0 over the flinch: at 0.15 s it is 0.5, so the lean is -12 degrees and
      // the arms are on their way back to guard.
      float k = 1 - Smooth(f->stateTime() / kHitFlinchSeconds);
      lean = -24 * k;
      squash = 1 - Smooth(f->stateTime() / kSquashSeconds);
      dirs[RightArm] = Blend(guard(1), {0.3f, -0.35f, -0.9f}, k);
      dirs[LeftArm] = Blend(guard(-1), {-0.3f, -0.35f, -0.9f}, k);
      break;
    }
    case UNITSTATE::KNOCKDOWN:
    case UNITSTATE::DEATH:
      fall = EaseOut(f->stateTime() / kFallSeconds);
      squash = f->stateTime() < kSquashSeconds ? 1 - f->stateTime() / kSquashSeconds : 0;
      break;
    case UNITSTATE::KNOCKDOWNGROUNDED:
      fall = 1;
      break;
    case UNITSTATE::STANDUP:
      fall = 1 - Smooth(f->stateTime() / std::max(f->standUpTime, 0.05f));
      break;
    default:
      lean = 2 * breath;
      if (f->celebrating) {
        // Both fists up, bouncing.
        float bounce = std::abs(std::sin(Time::time() * 5.0f));
        dirs[RightArm] = Vector3{0.35f, 0.9f, 0.15f + 0.1f * bounce}.normalized();
        dirs[LeftArm] = Vector3{-0.35f, 0.9f, 0.15f + 0.1f * bounce}.normalized();
        lean = -6;
        lift = 0.06f * bounce;
      }
      break;
  }

  striking_ = RightArm;
  if (const AttackData* move = f->currentMove()) {
    int limb = LimbFor(*move);
    striking_ = limb;
    bool arm = limb == RightArm || limb == LeftArm;
    float side = limb == RightArm || limb == RightLeg ? 1.0f : -1.0f;
    float t = f->moveTime();
    // The strike's aim: the move's hit box, at a height the limb reaches naturally.
    float top = move->hitBoxOffset.y + move->hitBoxSize.y * 0.5f;
    float bottom = move->hitBoxOffset.y - move->hitBoxSize.y * 0.5f;
    const Limb& L = limbs_[limb];
    float fullLean = arm ? strikeLean : kickLean, fullTwist = arm ? -side * shoulderTwist : 0;
    // The aim is measured from where the shoulder will be at full lean and twist, since that is
    // where it stands when the limb is out. The rotation order must match that of upper below.
    Quaternion struck = Quaternion::AngleAxis(fullTwist, Vector3::up()) * Quaternion::AngleAxis(fullLean, Vector3::right());
    Vector3 pivot = L.upper ? hipPivot_ + struck * (L.pivot - hipPivot_) : L.pivot;
    // The box's x runs forward, so it becomes z in body space. An arm aims 0.2 below its shoulder,
    // kept a margin inside the box: a shoulder at 1.4 and a box from 0.7 to 1.3 give 1.2, within
    // the allowed 0.77 to 1.23.
    float margin = arm ? 0.07f : 0.06f;
    // Past the box's middle: the fist or foot lands in the target, not short of it.
    Vector3 aim{side * (arm ? 0.1f : 0.11f),
                Mathf::Clamp(pivot.y - (arm ? 0.2f : 0.0f), bottom + margin, top - margin),
                move->hitBoxOffset.x + move->hitBoxSize.x * 0.3f};
    Vector3 toAim = aim - pivot;
    Vector3 strike = toAim.normalized();
    // Stretching makes up only the distance the limb lacks: 0.9 to the aim with a length of 0.6
    // gives 0.3. If more than maxExtension is needed, the limb stops short of the aim.
    float strikeExt = Mathf::Clamp(toAim.magnitude() - L.length, 0.0f, maxExtension);
    Vector3 rest = dirs[limb];
    Vector3 wind = arm ? Vector3{side * 0.2f, -0.55f, -0.8f}.normalized() : Vector3{0, -0.92f, -0.4f}.normalized();
    // The wind-up turns against the strike: a right punch's twist of -22 and lean of 12 degrees
    // become 13.2 and -3.6.
    float windTwist = -fullTwist * 0.6f, windLean = -fullLean * 0.3f;
    // Each phase starts from the limb pose the one before ended on, so the limb does not jump
    // between them. The 1e-3 floors keep a phase of zero length from dividing by zero.
    if (t < move->startup) {
      float u = EaseOut(t / std::max(move->startup, 1e-3f));
      dirs[limb] = Blend(rest, wind, u);
      twist = windTwist * u;
      lean = Mathf::Lerp(lean, windLean, u);
    } else if (t < move->startup + move->active) {
      // With 0.2 s active, the limb is fully out after 0.08 s and is held there, because u is
      // clamped at 1.
      float u = EaseOut((t - move->startup) / std::max(move->active * kReachAt, 1e-3f));
      dirs[limb] = Blend(wind, strike, u);
      ext[limb] = strikeExt * u;
      twist = Mathf::Lerp(windTwist, fullTwist, u);
      lean = Mathf::Lerp(windLean, fullLean, u);
    } else {
      float u = Smooth((t - move->startup - move->active) / std::max(move->recovery, 1e-3f));
      dirs[limb] = Blend(strike, rest, u);
      ext[limb] = strikeExt * (1 - u);
      twist = fullTwist * (1 - u);
      lean = fullLean * (1 - u);
    }
    if (move->state == UNITSTATE::JUMPKICK) {
      int other = limb == RightLeg ? LeftLeg : RightLeg;
      dirs[other] = Vector3{0, -0.6f, -0.6f}.normalized();
    }
  }

  Quaternion upper = Quaternion::AngleAxis(twist, Vector3::up()) * Quaternion::AngleAxis(lean, Vector3::right());
  // Rig clears upper on limb parts, so this pass leaves them to PoseLimb.
  for (Part& p : parts_) {
    if (!p.t) continue;
    if (p.upper) p.t->transform().SetLocalPositionAndRotation(hipPivot_ + upper * (p.pos - hipPivot_), upper * p.rot);
  }
  for (int l = 0; l < kLimbs; ++l) PoseLimb(limbs_[l], dirs[l], ext[l], upper);

  // The whole body: the fall backwards about the feet, and the squash of a blow.
  if (fall > 0) lift = 0.14f * fall;  // lying on its back, not in the ground
  // At full squash s is 0.1, giving a height of 0.9 and a width and depth of 1.08. Rotation and
  // scale are written outright each frame; only the position builds on the body's rest.
  float s = 0.1f * squash;
  body_->transform().SetLocalPositionAndRotation(bodyRest_ + Vector3{0, lift, 0},
                                                 Quaternion::AngleAxis(-kLieDegrees * fall, Vector3::right()));
  body_->transform().SetLocalScale({1 + 0.8f * s, 1 - s, 1 + 0.8f * s});
}

// Gives the fighter's own position when that limb is not rigged or its end part is gone.
Vector3 FighterPose::StrikePoint() const {
  const Limb& l = limbs_[striking_];
  if (l.end < 0 || !parts_[static_cast<size_t>(l.end)].t) return transform().position();
  return parts_[static_cast<size_t>(l.end)].t->transform().position();
}
