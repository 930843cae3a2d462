#include "app/pilot/road_driver.h"

#include <algorithm>
#include <cmath>

#include "app/pilot/screen.h"
#include "platform/input/input.h"
#include "platform/kits/vehicles/driving_buttons.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace pilot {
namespace {

constexpr float kStep = 1.0f;        // m between the followed samples
constexpr float kCruise = 13;        // m/s on a straight street
constexpr float kRightAngle = 5;     // m/s through a square turn
constexpr float kBraking = 3;        // m/s² the speed plan brakes with
constexpr float kGap = 3.5f;         // m kept to whatever is ahead
constexpr float kHeadwaySeconds = 2.5f;  // no metre of headway in this long: stuck
constexpr float kBackOutSeconds = 1.8f;
constexpr float kBackOutSpeed = 2.5f;  // m/s
constexpr float kSteerSlack = 0.06f;  // of full lock the wheels may be off
constexpr float kWatchRadius = 35;    // m round the car where moving traffic is watched
constexpr float kWatchSeconds = 3;    // how far ahead their ways are followed
constexpr float kMissDistance = 3.5f;  // m apart at their closest that is a near miss
constexpr float kWatchWindow = 0.1f;  // s over which a body's speed is measured

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// Metres right of the route to pass by on the n-th try: left, right, then wider each round.
float PassingSide(int n) {
  const float wide = 3.5f + 2.5f * static_cast<float>(std::min(n / 2, 2));
  return n % 2 == 0 ? -wide : wide;
}

bool IsPartOf(const Transform* t, const GameObject& root) {
  for (; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

}  // namespace

void RoadDriver::Follow(const std::vector<Vector3>& route, bool fresh) {
  path_ = PathTracker(route, kStep);
  corners_.clear();
  cornerSpeed_.clear();
  // Where each corner falls among the samples, and how slowly it is taken.
  size_t at = 0;
  for (size_t c = 1; c + 1 < route.size(); ++c) {
    at += static_cast<size_t>(std::max(1, static_cast<int>(Vector3::Distance(route[c - 1], route[c]) / kStep)));
    const Vector3 in = Flat(route[c] - route[c - 1]).normalized(), out = Flat(route[c + 1] - route[c]).normalized();
    const float turn = std::acos(std::clamp(Vector3::Dot(in, out), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    corners_.push_back(at);
    cornerSpeed_.push_back(std::max(3.0f, kCruise - (kCruise - kRightAngle) * std::min(turn, 120.0f) / 90.0f));
  }
  // A new way from here on the same trip keeps what it was doing about the way ahead.
  if (!fresh) {
    bypassUntil_ = bypass_ != 0 ? 25 : 0;
    return;
  }
  checkSeconds_ = backOut_ = blocked_ = bypass_ = 0;
  tries_ = 0;
  backedOut_ = false;
  checkAt_ = Vector3{1e9f, 0, 0};
}

float RoadDriver::WantedSpeed(float obstacle) const {
  const size_t here = path_.progress();
  float want = kCruise;
  for (size_t k = 0; k < corners_.size(); ++k) {
    if (corners_[k] < here) continue;
    const float d = static_cast<float>(corners_[k] - here) * kStep;
    want = std::min(want, std::sqrt(cornerSpeed_[k] * cornerSpeed_[k] + 2 * kBraking * d));
  }
  // To a stop at the end, and short of what stands ahead.
  want = std::min(want, std::sqrt(2 * kBraking * std::max(0.0f, path_.Remaining() - 0.5f)));
  want = std::min(want, std::sqrt(2 * kBraking * std::max(0.0f, obstacle - kGap)));
  return want;
}

float RoadDriver::ObstacleAhead(VehicleControl& car, Vector3 toward) const {
  // Three eyes across the bonnet looking where the car is heading.
  const Transform& t = car.transform();
  float halfLength = 2.2f, halfWidth = 0.9f;
  if (auto* box = car.gameObject().GetComponent<BoxCollider>()) {
    halfLength = box->size.z / 2 + std::abs(box->center.z);
    halfWidth = box->size.x / 2;
  }
  Vector3 dir = Flat(toward - t.position());
  if (dir.sqrMagnitude() < 1e-4f) dir = Flat(t.forward());
  dir = dir.normalized();
  const Vector3 side = Vector3::Cross(Vector3::up(), dir).normalized();
  const Vector3 nose = Flat(t.position()) + Flat(t.forward()).normalized() * halfLength + Vector3{0, 0.7f, 0};
  const float range = 30;
  float nearest = range;
  for (float across : {-halfWidth, 0.0f, halfWidth}) {
    for (const RaycastHit& hit : Physics::RaycastAll(nose + side * across, dir, range, Physics::DefaultRaycastLayers,
                                                     QueryTriggerInteraction::Ignore)) {
      if (!hit.collider || IsPartOf(&hit.collider->transform(), car.gameObject())) continue;
      if (hit.normal.y > 0.6f) continue;  // ground, a ramp: drivable
      nearest = std::min(nearest, hit.distance);
      break;
    }
  }
  return nearest;
}

float RoadDriver::CrossTraffic(VehicleControl& car, float dt) {
  // What moves near the car, and how fast, from where it was seen a moment ago; one whose way
  // meets the car's ahead of it within a few seconds stands in the way where they would meet.
  const Vector3 me = Flat(car.transform().position());
  const Vector3 heading = Flat(car.transform().forward()).normalized();
  const Vector3 mine = heading * car.forwardSpeed();
  watching_.clear();
  Physics::OverlapSphereNonAlloc(me, kWatchRadius, near_, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore);
  float nearest = kWatchRadius;
  for (Collider* c : near_) {
    Rigidbody* rb = c->attachedRigidbody();
    if (!rb || IsPartOf(&rb->transform(), car.gameObject())) continue;
    GameObject& body = rb->gameObject();
    bool known = false;
    for (const Watched& w : watching_) known = known || w.body.get() == &body;
    if (known) continue;
    const Vector3 at = Flat(body.transform().position());
    Watched now{Ref(&body), at, at, 0, Vector3{}};
    for (const Watched& w : watched_)
      if (w.body.get() == &body) {
        // Bodies move in physics steps, not frames: measure over a few of them.
        now.seconds = w.seconds + dt;
        now.velocity = w.velocity;
        if (now.seconds >= kWatchWindow) {
          now.velocity = (now.at - w.since) * (1.0f / now.seconds);
          now.seconds = 0;
        } else {
          now.since = w.since;
        }
      }
    if (now.seconds == 0) now.since = now.at;
    watching_.push_back(now);
    if (now.velocity.magnitude() < 0.5f) continue;  // standing still: the eyes ahead see it
    const Vector3 rel = now.at - me, closing = now.velocity - mine;
    const float rate = closing.sqrMagnitude();
    if (rate < 1e-4f) continue;
    const float t = -Vector3::Dot(rel, closing) / rate;
    if (t <= 0 || t > kWatchSeconds) continue;
    const Vector3 meet = rel + closing * t;  // where it is then, from the car then
    if (meet.magnitude() > kMissDistance || Vector3::Dot(meet, heading) < 0) continue;
    // Stop a car's length short of where they would meet.
    nearest = std::min(nearest, std::max(0.0f, car.forwardSpeed() * t - kMissDistance));
  }
  std::swap(watched_, watching_);
  return nearest;
}

void RoadDriver::SteerTo(VehicleControl& car, float angle) {
  // The wheels turn toward full lock while a button is held and back to straight when let go.
  const float fade = std::clamp(std::abs(car.speed) / std::max(car.steerFadeSpeed, 1.0f), 0.0f, 1.0f);
  const float lock = std::max(1.0f, car.maxSteerAngle + (car.highSpeedSteerAngle - car.maxSteerAngle) * fade);
  const float want = std::clamp(angle / lock, -1.0f, 1.0f), now = car.steerAngle / lock;
  bool left = held_.left, right = held_.right;
  if (want > now + kSteerSlack) {
    right = !(now < 0 && want <= 0);
    left = false;
  } else if (want < now - kSteerSlack) {
    left = !(now > 0 && want >= 0);
    right = false;
  } else if (std::abs(want) < kSteerSlack) {
    left = right = false;
  }
  held_.left = left;
  held_.right = right;
}

bool RoadDriver::Drive(VehicleControl& car, float dt) {
  if (path_.empty()) return true;
  const Vector3 me = Flat(car.transform().position());
  const float v = car.forwardSpeed();
  path_.Advance(me, 60);
  const bool atEnd = path_.Remaining() < 1.0f || Vector3::Distance(me, path_.end()) < 1.0f;
  if (atEnd) {
    Stop(car);
    return std::abs(v) < 0.3f;
  }

  // Headway: a metre gained restarts the clock; none for too long and it backs out.
  if (Vector3::Distance(me, checkAt_) > 1.0f) {
    checkAt_ = me;
    checkSeconds_ = 0;
  } else if (backOut_ <= 0) {
    checkSeconds_ += dt;
  }
  if (backOut_ > 0) {
    backOut_ -= dt;
    // Slowly: a few metres back is room enough to turn out.
    Buttons b;
    b.reverse = v > -kBackOutSpeed;
    b.accel = v < -kBackOutSpeed - 1.0f;
    SteerTo(car, backSteer_);
    b.left = held_.left;
    b.right = held_.right;
    Press(b);
    if (backOut_ <= 0) checkSeconds_ = 0, checkAt_ = me;
    return false;
  }

  // Steer at a point ahead on the route, further ahead the faster it goes, moved aside while
  // passing something.
  if (bypass_ != 0 && path_.progress() >= bypassUntil_) bypass_ = 0, backedOut_ = false;
  const float lookAhead = std::clamp(4.0f + 0.6f * std::abs(v), 5.0f, 12.0f);
  Vector3 target = path_.LookAhead(me, lookAhead);
  if (bypass_ != 0) {
    const Vector3 dir = Flat(target - me).normalized();
    target = target + Vector3::Cross(Vector3::up(), dir).normalized() * bypass_;
  }
  const float ahead = ObstacleAhead(car, target), crossing = CrossTraffic(car, dt);
  const float obstacle = std::min(ahead, kGap + crossing);
  float want = WantedSpeed(obstacle);
  // Waiting for a car to cross is no lack of headway.
  if (crossing < kWatchRadius) checkSeconds_ = 0;
  // Sharp steering: slower still.
  const float angle = PursuitAngle(car, target, false);
  want *= 1.0f - 0.5f * std::min(1.0f, std::abs(angle) / 35.0f);

  // Held up by something that does not move on: go round it, the left side first.
  if (ahead < kGap + 3 && std::abs(v) < 1.0f) blocked_ += dt;
  else if (ahead > kGap + 8) blocked_ = 0;
  if (blocked_ > 1.5f && bypass_ == 0) {
    backedOut_ = false;
    bypass_ = PassingSide(tries_++);
    bypassUntil_ = path_.progress() + 25;
    blocked_ = 0;
  }
  if (checkSeconds_ > kHeadwaySeconds) {
    // Stuck against something: back out, turning the nose toward the route, and go round it;
    // past the side tried last time, the other side (something that waits for the car may
    // stand just where it turns).
    backOut_ = kBackOutSeconds;
    backSteer_ = -angle;
    checkSeconds_ = 0;
    if (bypass_ == 0 || backedOut_) bypass_ = PassingSide(tries_++);
    bypassUntil_ = path_.progress() + 25;
    backedOut_ = true;
    return false;
  }

  SteerTo(car, angle);
  Buttons b;
  b.left = held_.left;
  b.right = held_.right;
  if (v < -0.5f) {
    b.accel = true;  // rolling back: the pedal stops it first
  } else if (want > v + 0.3f) {
    b.accel = true;
  } else if (v > want + 1.0f && v > 1.0f) {
    b.reverse = true;  // the brake while rolling forward
  }
  b.hand = want < 0.2f && std::abs(v) < 1.0f;
  Press(b);
  return false;
}

void RoadDriver::Stop(VehicleControl& car) {
  Buttons b;
  const float v = car.forwardSpeed();
  b.reverse = v > 1.0f;
  b.accel = v < -1.0f;
  b.hand = true;
  Press(b);
}

void RoadDriver::Press(const Buttons& b) {
  held_ = b;
  const bool on[] = {b.accel, b.reverse, b.left, b.right, b.hand};
  static const char* const names[] = {driving_buttons::Accelerate, driving_buttons::Reverse,
                                      driving_buttons::SteerLeft, driving_buttons::SteerRight,
                                      driving_buttons::HandBrake};
  for (size_t i = 0; i < 5; ++i) {
    // The panel's buttons, looked up again only when the panel changed.
    if (!keys_[i] || !keys_[i]->isActiveAndEnabled()) keys_[i] = Ref(Key(names[i]));
    TouchButton* key = keys_[i].get();
    if (!key) continue;
    if (on[i] && !key->held()) key->PointerDown();
    if (!on[i] && key->held()) key->PointerUp();
  }
}

void RoadDriver::Release() { Press(Buttons{}); }

void RoadDriver::Movers(std::vector<std::pair<Vector3, Vector3>>& out) const {
  out.clear();
  for (const Watched& w : watched_)
    if (w.velocity.magnitude() > 1) out.push_back({w.at, w.velocity});
}

}  // namespace pilot
