#pragma once
// Poses that read without art: the parts of a fighter's composite model moved by code from
// what the fighter is doing. A move winds up (the limb drawn back, the body turned away),
// strikes (the fist or foot thrown out to the move's hit box on an ease-out, the shoulder
// leading, the body leaning in) and recovers; a hit flinches and squashes the body; a
// knock-down lays it on the ground and the get-up lifts it; walking swings legs and arms.
// The parts are found by name (Hips, Torso, LeftArm, RightHand, LeftLeg, RightFoot, ...);
// a model without them keeps its shape and only leans and falls as a whole.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/combat/fighter.h"

class FighterPose : public Behaviour {
 public:
  // ---- Scene data ----
  Ref<Fighter> fighter;  // on the same object when unset
  float guardDegrees = 45;     // the arms raised forward from hanging, at rest
  float strideDegrees = 30;    // the legs' swing while walking
  float strikeLean = 12;       // degrees the body leans into a punch
  float kickLean = -16;        // and back from a kick
  float shoulderTwist = 22;    // degrees the shoulders turn with a punch
  float maxExtension = 0.4f;  // how far a limb may stretch past its length to reach

  static void Bind(MethodTable<FighterPose>& m);

  void Start() override;
  void LateUpdate() override;

  // Where the end of the limb striking now (the fist or the foot) is, in world space; the
  // right hand when no move plays.
  Vector3 StrikePoint() const;
  bool rigged() const { return !parts_.empty(); }

 private:
  struct Part {
    Ref<GameObject> t;
    Vector3 pos;
    Quaternion rot;
    bool upper = false;  // turns with the torso
  };
  struct Limb {
    std::vector<int> parts;  // the limb's part, then what hangs at its end
    int end = -1;            // the hand or foot
    Vector3 pivot;           // shoulder or hip, at rest
    Vector3 restDir;         // from the pivot to the end, at rest
    float length = 0;
    bool upper = false;
  };
  enum LimbId { RightArm, LeftArm, RightLeg, LeftLeg, kLimbs };

  void Rig();
  // The pose of one limb: pointing along dir (body space), stretched by ext, its pivot moved
  // by the torso's turn when it hangs from the torso.
  void PoseLimb(const Limb& limb, Vector3 dir, float ext, const Quaternion& upper);
  int LimbFor(const AttackData& move) const;

  Ref<GameObject> body_;
  Vector3 bodyRest_;  // the body's own place under the fighter
  std::vector<Part> parts_;
  Limb limbs_[kLimbs];
  Vector3 hipPivot_;
  float walkPhase_ = 0;
  Vector3 lastPosition_;
  int striking_ = RightArm;
};
