#include "platform/kits/traffic/traffic_vehicle_ai.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/facades.h"
#include "platform/kits/traffic/traffic_service.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"
#include "platform/physics/collider.h"

void TrafficVehicleAI::Bind(MethodTable<TrafficVehicleAI>& m) {
  m.Field("laneSide", &TrafficVehicleAI::laneSide);
  m.Field("status", &TrafficVehicleAI::status);
  m.Field("currentNode", &TrafficVehicleAI::currentNode);
  m.Field("nextNode", &TrafficVehicleAI::nextNode);
  m.Field("vehicleStatus", &TrafficVehicleAI::vehicleStatus);
  m.Field("desiredSpeed", &TrafficVehicleAI::desiredSpeed, {Unit::MetresPerSecond, 0, 100});
  m.Field("timeGap", &TrafficVehicleAI::timeGap, {Unit::Seconds, 0, 10});
  m.Field("maxAcceleration", &TrafficVehicleAI::maxAcceleration, {Unit::MetresPerSecondSquared, 0.1, 20});
  m.Field("comfortableBraking", &TrafficVehicleAI::comfortableBraking, {Unit::MetresPerSecondSquared, 0.1, 20});
  m.Field("standstillDistance", &TrafficVehicleAI::standstillDistance, {Unit::Metres, 0, 50});
  m.Field("lookAhead", &TrafficVehicleAI::lookAhead, {Unit::Metres, 0.5, 100});
  m.Field("sensorRange", &TrafficVehicleAI::sensorRange, {Unit::Metres, 0, 500});
  m.Field("recoverAfter", &TrafficVehicleAI::recoverAfter, {Unit::Seconds, 0, 120});
  m.Field("passAfter", &TrafficVehicleAI::passAfter, {Unit::Seconds, -1, 120});
  m.Field("passing", &TrafficVehicleAI::passing);
  m.Field("speed", &TrafficVehicleAI::speed);
  m.Field("targetSpeed", &TrafficVehicleAI::targetSpeed);
  m.Field("gap", &TrafficVehicleAI::gap);
  m.Field("braking", &TrafficVehicleAI::braking);
  m.Field("blocked", &TrafficVehicleAI::blocked);
  m.Field("blockedSeconds", &TrafficVehicleAI::blockedSeconds);
  m.Field("nodesPassed", &TrafficVehicleAI::nodesPassed);
  m.Field("forward", &TrafficVehicleAI::forward);
  m.Field("laneOffset", &TrafficVehicleAI::laneOffset);
}

void TrafficVehicleAI::Awake() { controller_ = GetComponent<TrafficVehicleController>(); }
void TrafficVehicleAI::OnEnable() {
  if (!controller_) controller_ = GetComponent<TrafficVehicleController>();
  runtime().Service<TrafficService>().Add(*this);
}
void TrafficVehicleAI::OnDisable() {
  if (auto* s = runtime().FindService<TrafficService>()) s->Remove(*this);
}

void TrafficVehicleAI::OnTriggerEnter(Collider& other) {
  // Only a car the hero drives picks up money.
  if (vehicleStatus != VehicleStatus::Player || !other.gameObject().CompareTag("Money")) return;
  if (onMoney) onMoney(*this, other);
  else if (auto* s = runtime().FindService<TrafficService>(); s && s->onMoney) s->onMoney(*this, other);
}

namespace {
// The signed distance of p to the right of the line through a along dir (flat).
float RightOf(Vector3 p, Vector3 a, Vector3 dir) {
  const Vector3 right{dir.z, 0, -dir.x};
  return Vector3::Dot(p - a, right);
}
Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
constexpr float kHeadroom = 3;  // m above or below the car that still counts as in its way
constexpr float kJunctionRadius = 6;     // m round a junction's node: its box
constexpr float kJunctionApproach = 18;  // m short of the box where cars take turns
bool Links(const std::vector<Ref<TrafficNode>>& list, const TrafficNode* n) {
  for (const auto& l : list)
    if (l.get() == n) return true;
  return false;
}
}  // namespace

Vector3 TrafficVehicleAI::LanePoint(const TrafficNode& node, const TrafficNode* toward) const {
  const Vector3 p = node.transform().position();
  if (!toward) return p;
  const Vector3 dir = Flat(toward->transform().position() - p).normalized();
  const Vector3 right{dir.z, 0, -dir.x};
  return p + right * laneOffset;
}

// Works out, once, which way the car travels and which lane it keeps, from what the
// spawner (or the scene) set: the next node given is the first target; a car facing away
// from it (the spawner faces two-way cars along their lane) turns to its lane at once,
// unseen, instead of making a U-turn in the street.
void TrafficVehicleAI::Begin() {
  begun_ = true;
  TrafficNode* cur = currentNode.get();
  TrafficNode* next = nextNode.get();
  if (!cur) return;
  if (!next || next == cur) {
    next = cur->Choose(true, nullptr);
    nextNode = Ref(next);
  }
  if (!next) return;
  forward = Links(cur->nextNodes, next) || !Links(cur->previousNodes, next);
  from_ = Ref(cur);
  const Vector3 a = cur->transform().position();
  const Vector3 dir = Flat(next->transform().position() - a).normalized();
  laneOffset = RightOf(transform().position(), a, dir);
  const float w = std::max(cur->widthDistance, 0.0f);
  if (cur->twoWay() && w > 0) {
    // A two-way car keeps the middle of its lane: the side it was put on.
    laneOffset = laneOffset >= 0 ? w : -w;
  } else {
    laneOffset = Mathf::Clamp(laneOffset, -w, w);
  }
  after_ = Ref(next->Choose(forward, cur));
  if (Vector3::Dot(Flat(transform().forward()), dir) < 0 && dir.sqrMagnitude() > 0) {
    // Put it on the lane, facing along it.
    Transform& t = transform();
    const Vector3 lane = LanePoint(*cur, next);
    const float along = Vector3::Dot(Flat(t.position() - lane), dir);
    Vector3 at = lane + dir * std::max(along, 0.0f);
    at.y = t.position().y;
    t.SetPositionAndRotation(at, Quaternion::LookRotation(dir));
  }
}

void TrafficVehicleAI::Advance() {
  TrafficNode* reached = nextNode.get();
  if (!reached) return;
  ++nodesPassed;
  TrafficNode* came = from_.get();
  TrafficNode* go = after_.get();
  if (!go) go = reached->Choose(forward, came);
  if (go) {
    // A dead end turned round flips the direction of travel.
    if (go == came) forward = !forward;
    else forward = Links(reached->nextNodes, go) || !Links(reached->previousNodes, go);
  }
  currentNode = Ref(reached);
  from_ = Ref(reached);
  nextNode = Ref(go);
  after_ = Ref(go ? go->Choose(forward, reached) : nullptr);
}

void TrafficVehicleAI::Drive(float dt, const TrafficService& traffic) {
  if (!controller_) return;
  if (!begun_) Begin();
  TrafficVehicleController& car = *controller_;
  Transform& t = transform();
  const Vector3 pos = t.position();
  const Vector3 fwd = Flat(t.forward()).normalized();
  speed = car.speed;

  const Lane lane = FollowLane(car, pos, fwd);
  const float steer = lane.steer;

  // ---- Desired speed: brake zones and turns ----
  targetSpeed = std::min(desiredSpeed, lane.cornerLimit);
  if (const float zone = traffic.SpeedLimitAt(pos); zone >= 0) targetSpeed = std::min(targetSpeed, zone);
  if (!lane.to) targetSpeed = 0;  // nowhere to go

  Leader leader = SweepAhead(traffic, pos, fwd);
  YieldAtJunction(traffic, pos, fwd, lane, leader);
  if (Pass(dt, traffic, car, pos, lane, leader)) return;
  gap = leader.gap;

  // ---- Intelligent Driver Model ----
  const float v = std::max(speed, 0.0f);
  const float accel = FollowingAccel(car, v, leader);
  // Standing and held: stay put instead of creeping into the gap.
  const bool held = leader.gap >= 0 && leader.gap < standstillDistance + 0.5f && leader.speed < 0.3f;
  blocked = held && v < 0.3f;
  blockedByPerson = blocked && leader.person ? 1 : 0;

  if (Recover(dt, car, steer, leader)) return;
  SetPedals(car, accel, v, held);
  car.controls.steer = steer;
  car.Drive(dt);
  speed = car.speed;
}

TrafficVehicleAI::Lane TrafficVehicleAI::FollowLane(const TrafficVehicleController& car, Vector3 pos, Vector3 fwd) {
  // ---- Lane following ----
  Lane lane{0, desiredSpeed, from_.get(), nextNode.get()};
  TrafficNode*& from = lane.from;
  TrafficNode*& to = lane.to;
  if (!from || !to) return lane;
  // The lane's ends: LanePoint(to, from) lies on the far side of the centre line, so
  // the end on our side is its mirror about the node.
  Vector3 a = LanePoint(*from, to);
  Vector3 b = to->transform().position() * 2.0f - LanePoint(*to, from);
  Vector3 seg = Flat(b - a);
  float len = seg.magnitude();
  if (len < 0.01f) {
    Advance();
    return lane;
  }
  Vector3 dir = seg / len;
  float along = Vector3::Dot(Flat(pos - a), dir);
  if (along >= len - 1.0f) {
    Advance();
    from = from_.get();
    to = nextNode.get();
    if (from && to) {
      a = LanePoint(*from, to);
      b = to->transform().position() * 2.0f - LanePoint(*to, from);
      seg = Flat(b - a);
      len = std::max(seg.magnitude(), 0.01f);
      dir = seg / len;
      along = Vector3::Dot(Flat(pos - a), dir);
    }
  }
  // The steering point: lookAhead on along the lane, into the next leg past its end.
  Vector3 aim = a + dir * std::min(along + lookAhead, len);
  const float over = along + lookAhead - len;
  if (over > 0 && to && after_) {
    const Vector3 c = LanePoint(*to, after_.get());
    const Vector3 next = Flat(after_->transform().position() - to->transform().position());
    // A turn round is made from the lane's end, not cut short before it.
    if (after_ == from) aim = b + dir * over;
    else if (next.sqrMagnitude() > 0.01f) aim = c + next.normalized() * over;
  }
  // Slow before a sharp turn at the end of the leg.
  if (to && after_) {
    const Vector3 next = Flat(after_->transform().position() - to->transform().position()).normalized();
    const float cosTurn = Vector3::Dot(dir, next);
    const float turnSpeed = desiredSpeed * Mathf::Clamp(0.35f + 0.65f * (cosTurn + 1) * 0.5f, 0.3f, 1.0f);
    const float remaining = std::max(len - along, 0.0f);
    // Brake comfortably down to the turn speed by the node.
    lane.cornerLimit = std::sqrt(turnSpeed * turnSpeed + 2 * comfortableBraking * remaining);
  }
  // Pure pursuit on the flat aim point, in the car's frame.
  const Vector3 d = Flat(aim - pos);
  const float dist = std::max(d.magnitude(), 0.5f);
  const float x = Vector3::Dot(d, {fwd.z, 0, -fwd.x});
  const float curvature = 2 * x / (dist * dist);
  const float angle = std::atan(curvature * car.wheelBase) * Mathf::Rad2Deg;
  lane.steer = Mathf::Clamp(angle / std::max(car.maxSteerAngle, 1.0f), -1.0f, 1.0f);
  return lane;
}

TrafficVehicleAI::Leader TrafficVehicleAI::SweepAhead(const TrafficService& traffic, Vector3 pos,
                                                      Vector3 fwd) const {
  // ---- The sweep ahead: the nearest car or person in the lane's corridor ----
  Leader leader;
  const Vector3 right{fwd.z, 0, -fwd.x};
  const Vector3 center = pos + fwd * (sensorRange * 0.5f);
  const TrafficVehicleAI* self = this;
  traffic.ForEachNear(center, sensorRange * 0.5f + 3.0f, [&](const TrafficService::Entry& e) {
    if (e.car >= 0 && traffic.cars()[e.car] == self) return;
    // The vehicle being gone round is watched by the pass itself.
    if (passing && e.parked && IsPassed(e.position)) return;
    // The hero flying over the street is no one in the way.
    if (std::fabs(e.position.y - pos.y) > kHeadroom) return;
    const Vector3 d = Flat(e.position - pos);
    const float ahead = Vector3::Dot(d, fwd);
    if (ahead <= 0 || ahead > sensorRange + halfLength) return;
    const float side = std::fabs(Vector3::Dot(d, right));
    // A person steps in from the side: a little more room for them.
    const float room = halfWidth + e.radius + (e.car >= 0 ? 0.3f : 0.6f);
    if (side > room) return;
    const float g = ahead - halfLength - (e.car >= 0 ? e.halfLength : e.radius);
    if (leader.gap >= 0 && g >= leader.gap) return;
    leader.gap = std::max(g, 0.0f);
    leader.speed = e.car >= 0 ? std::max(0.0f, e.speed * Vector3::Dot(e.forward, fwd)) : 0.0f;
    leader.person = e.car < 0;
    leader.car = e.car >= 0;
    leader.parked = e.parked;
    leader.position = e.position;
    leader.radius = e.radius;
    leader.halfLength = e.car >= 0 ? e.halfLength : e.radius;
  });
  return leader;
}

bool TrafficVehicleAI::IsPassed(Vector3 at) const { return Flat(at - passed_).sqrMagnitude() < 0.75f * 0.75f; }

bool TrafficVehicleAI::WayRoundIsClear(const TrafficService& traffic, Vector3 a, Vector3 dir, float offset) const {
  const Vector3 pos = transform().position();
  const float from = Vector3::Dot(Flat(pos - a), dir) - halfLength - 6;
  const float to = Vector3::Dot(Flat(passed_ - a), dir) + passedHalfLength_ + halfLength + 12;
  constexpr float kOncomingSeconds = 5;  // a car coming the other way must be this far off
  const float reach = std::max(to - from, 1.0f) * 0.5f + 60;
  const Vector3 center = a + dir * ((from + to) * 0.5f);
  const TrafficVehicleAI* self = this;
  bool clear = true;
  traffic.ForEachNear(center, reach, [&](const TrafficService::Entry& e) {
    if (!clear || (e.car >= 0 && traffic.cars()[e.car] == self)) return;
    if (e.parked && IsPassed(e.position)) return;
    if (std::fabs(e.position.y - pos.y) > kHeadroom) return;
    if (std::fabs(RightOf(e.position, a, dir) - offset) > halfWidth + e.radius + 0.5f) return;
    const float along = Vector3::Dot(Flat(e.position - a), dir);
    const float coming = e.car >= 0 ? std::max(0.0f, -e.speed * Vector3::Dot(Flat(e.forward), dir)) : 0.0f;
    const float length = e.car >= 0 ? e.halfLength : e.radius;
    if (along + length < from || along - length > to + coming * kOncomingSeconds) return;
    clear = false;
  });
  return clear;
}

bool TrafficVehicleAI::Pass(float dt, const TrafficService& traffic, TrafficVehicleController& car, Vector3 pos,
                            const Lane& lane, Leader& leader) {
  // ---- Going round a vehicle left standing in the lane ----
  if (!lane.from || !lane.to) {
    waitSeconds_ = 0;
    return false;
  }
  const Vector3 a = lane.from->transform().position();
  const Vector3 dir = Flat(lane.to->transform().position() - a).normalized();
  const auto endPass = [&] {
    passing = 0;
    laneOffset = homeOffset_;
    lookAhead = homeLookAhead_;
  };
  if (passing == 0) {
    const bool standing = leader.parked && leader.speed < 0.3f && leader.gap >= 0 &&
                          leader.gap < standstillDistance + 0.5f && speed < 0.3f;
    if (!standing || passAfter < 0) {
      waitSeconds_ = 0;
      return false;
    }
    waitSeconds_ += dt;
    if (waitSeconds_ < passAfter) return false;
    // Round its left, the side the other lane lies on, with room between.
    passed_ = leader.position;
    passedRadius_ = leader.radius;
    passedHalfLength_ = leader.halfLength;
    const float offset = RightOf(leader.position, a, dir) - (leader.radius + halfWidth + 0.8f);
    if (!WayRoundIsClear(traffic, a, dir, offset)) return false;  // wait for the way to clear
    homeOffset_ = laneOffset;
    homeLookAhead_ = lookAhead;
    passOffset_ = offset;
    passFrom_ = lane.from;
    waitSeconds_ = 0;
    blockedSeconds = 0;
    passing = 1;
  }
  if (lane.from != passFrom_) {  // the leg ended under us: back to the lane's own line
    endPass();
    return false;
  }
  const float behind = Vector3::Dot(Flat(passed_ - pos), dir) - halfLength - passedHalfLength_;
  if (passing == 1) {
    // Nose to tail there is no room to pull out: back off first, unless someone is behind.
    constexpr float kRoom = 8.0f;
    bool backClear = true;
    const Vector3 fwd = Flat(transform().forward()).normalized();
    const TrafficVehicleAI* self = this;
    traffic.ForEachNear(pos - fwd * (halfLength + 1.5f), 4, [&](const TrafficService::Entry& e) {
      if (e.car >= 0 && traffic.cars()[e.car] == self) return;
      if (std::fabs(e.position.y - pos.y) > kHeadroom) return;
      const Vector3 d = Flat(e.position - pos);
      const float back = -Vector3::Dot(d, fwd) - halfLength - (e.car >= 0 ? e.halfLength : e.radius);
      if (back < 1.5f && back > -halfLength && std::fabs(RightOf(e.position, pos, fwd)) < halfWidth + e.radius + 0.3f)
        backClear = false;
    });
    if (behind < kRoom && backClear) {
      car.controls.throttle = -0.5f;
      car.controls.brake = 0;
      car.controls.steer = 0;
      braking = false;
      car.Drive(dt);
      speed = car.speed;
      return true;
    }
    passing = 2;
    laneOffset = passOffset_;
    lookAhead = std::min(homeLookAhead_, 3.0f);
  }
  // Beside it: never into it. Short of the room across, it holds behind it.
  const float across = std::fabs(RightOf(pos, a, dir) - RightOf(passed_, a, dir));
  if (across < halfWidth + passedRadius_ + 0.1f && behind > -(halfLength + passedHalfLength_)) {
    // Pulling out it may come closer than the standstill gap, never nearer than half a metre.
    const float g = std::max(behind + standstillDistance - 0.5f, 0.0f);
    if (leader.gap < 0 || g < leader.gap) {
      leader.gap = g;
      leader.speed = 0;
      leader.car = true;
      leader.person = false;
    }
  }
  // Past it by a car's length: back to its own lane.
  if (Vector3::Dot(Flat(pos - passed_), dir) > halfLength + passedHalfLength_ + 3) endPass();
  return false;
}

void TrafficVehicleAI::YieldAtJunction(const TrafficService& traffic, Vector3 pos, Vector3 fwd,
                                       const Lane& lane, Leader& leader) const {
  // ---- Junctions: the first to come crosses first; the others wait at its edge ----
  const TrafficNode* from = lane.from;
  const TrafficNode* to = lane.to;
  if (!to || !from || to->nextNodes.size() + to->previousNodes.size() <= 2) return;
  const Vector3 node = to->transform().position();
  const float toNode = Flat(node - pos).magnitude();
  if (toNode <= kJunctionRadius || toNode >= kJunctionRadius + kJunctionApproach) return;
  const float myEta = (toNode - kJunctionRadius) / std::max(speed, 1.0f);
  const TrafficVehicleAI* self = this;
  bool yielding = false;
  traffic.ForEachNear(node, kJunctionRadius + kJunctionApproach, [&](const TrafficService::Entry& e) {
    if (yielding || e.car < 0 || traffic.cars()[e.car] == self) return;
    // Only crossing traffic: a car ahead in the lane or coming the other way is not.
    if (std::fabs(Vector3::Dot(Flat(e.forward).normalized(), fwd)) > 0.7f) return;
    // A car standing there is left to the sweep ahead (and to backing out round it).
    if (e.speed < 0.5f) return;
    const Vector3 d = Flat(node - e.position);
    const float dist = d.magnitude();
    if (dist > kJunctionRadius + kJunctionApproach) return;
    if (dist > kJunctionRadius) {
      if (Vector3::Dot(d, e.forward) <= 0) return;  // leaving it
      const float eta = (dist - kJunctionRadius) / std::max(e.speed, 1.0f);
      if (eta > myEta || (eta == myEta && e.car > slot_)) return;  // we are there first
    }
    yielding = true;
  });
  if (!yielding) return;
  const float stopLine = std::max(toNode - kJunctionRadius - halfLength, 0.0f);
  if (leader.gap < 0 || stopLine < leader.gap) {
    leader.gap = stopLine;
    leader.speed = 0;
    leader.person = leader.car = leader.parked = false;  // no reason to back up: it will be gone
  }
}

float TrafficVehicleAI::FollowingAccel(const TrafficVehicleController& car, float v, const Leader& leader) const {
  const float v0 = std::max(targetSpeed, 0.01f);
  float accel = maxAcceleration * (1 - std::pow(v / v0, 4.0f));
  if (targetSpeed <= 0.01f) accel = v > 0.05f ? -1.5f * comfortableBraking : 0.0f;
  if (leader.gap >= 0) {
    const float dv = v - leader.speed;
    const float sStar = standstillDistance +
                        std::max(0.0f, v * timeGap + v * dv / (2 * std::sqrt(maxAcceleration * comfortableBraking)));
    const float s = std::max(leader.gap, 0.05f);
    accel -= maxAcceleration * (sStar / s) * (sStar / s);
  }
  return Mathf::Clamp(accel, -car.maxBrake, maxAcceleration);
}

bool TrafficVehicleAI::Recover(float dt, TrafficVehicleController& car, float steer, const Leader& leader) {
  // ---- Recovery: backing up out of a jam of stopped cars ----
  if (recoverSeconds > 0) {
    recoverSeconds -= dt;
    car.controls.throttle = -0.6f;
    car.controls.brake = 0;
    car.controls.steer = -steer;
    braking = false;
    car.Drive(dt);
    speed = car.speed;
    return true;
  }
  if (blocked && leader.car) {
    blockedSeconds += dt;
    if (blockedSeconds >= recoverAfter) {
      blockedSeconds = 0;
      recoverSeconds = 1.5f;
    }
  } else if (!blocked) {
    blockedSeconds = 0;
  }
  return false;
}

void TrafficVehicleAI::SetPedals(TrafficVehicleController& car, float accel, float v, bool held) {
  if (car.speed < 0) {  // rolled back: stop first
    car.controls.throttle = 0;
    car.controls.brake = 1;
  } else if (held && v < 0.3f) {
    car.controls.throttle = 0;
    car.controls.brake = 1;
  } else if (accel >= 0) {
    car.controls.throttle = accel / std::max(car.maxAcceleration, 0.01f);
    car.controls.brake = 0;
  } else {
    car.controls.throttle = 0;
    car.controls.brake = -accel / std::max(car.maxBrake, 0.01f);
  }
  braking = car.controls.brake > 0.01f && (v > 0.05f || held);
}
