/*
 * Drives a car on Bullet's raycast vehicle, where each wheel is a ray with a spring rather than a
 * body. FixedUpdate finds the chassis, builds the vehicle when that chassis is new, then turns
 * pedals into gear, engine force, steering and wheel settings before Bullet steps the wheels.
 * Stabilize comes last as the hook for subclasses such as the bike. LateUpdate only draws: it
 * poses the wheel objects from the spring lengths and switches the brake lights. The order of
 * `wheels` matters throughout, since front, rear and axle pairs are told from the index alone.
 */
#include "platform/kits/vehicles/vehicle_control.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/kits/driving/player_drive_input.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {
// Weight per wheel, spring sag and the hold on slopes are worked out from this value, so they fit
// only a world with the same gravity.
constexpr float kGravity = 9.81f;
constexpr float kStopped = 0.5f;  // m/s: below this a pedal the other way drives, not brakes

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// The wheels' rays: the car's own body and triggers are not road. Static level parts are
// plain collision objects, which the vehicle treats as a fixed body.
struct VehicleRaycaster : btVehicleRaycaster {
  VehicleRaycaster(btCollisionWorld& w, const btCollisionObject* chassis)
      : world(&w), self(chassis), fixed(0, nullptr, nullptr) {
    // Zero mass makes Bullet treat this body as immovable, so wheels standing on it push only the
    // car.
    fixed.setMassProps(0, btVector3(0, 0, 0));
  }
  struct Closest : btCollisionWorld::ClosestRayResultCallback {
    Closest(const btVector3& from, const btVector3& to, const btCollisionObject* s)
        : ClosestRayResultCallback(from, to), self(s) {
      // The default sub-simplex cast is centimetres off on big boxes (a car park's floor).
      m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    // Skips the car's own chassis, which the rays start in or near, and objects without contact
    // response; the usual group and mask filter decides the rest.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
      return ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
  };
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    Closest ray(from, to, self);
    world->rayTest(from, to, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
    // A null return means no ground to the vehicle, so a hit on something that is not a rigid body
    // must still give a body back.
    return body ? body : &fixed;
  }
  btCollisionWorld* world;
  const btCollisionObject* self;
  btRigidBody fixed;
};

void VehicleControl::Bind(MethodTable<VehicleControl>& m) {
  m.Add("ReleaseInputs", &VehicleControl::ReleaseInputs);
  m.Field("activeControl", &VehicleControl::activeControl);
  m.Field("wheels", &VehicleControl::wheels);
  m.Field("wheelRadius", &VehicleControl::wheelRadius, {Unit::Metres, 0.1, 3});
  m.Field("carPower", &VehicleControl::carPower, {Unit::NewtonMetres, 0, 20000});
  m.Field("shiftPower", &VehicleControl::shiftPower, {Unit::NewtonMetres, 0, 20000});
  m.Field("maxRpm", &VehicleControl::maxRpm);
  m.Field("gears", &VehicleControl::gears, {Unit::Factor, 0.1, 10});
  m.Field("reverseGear", &VehicleControl::reverseGear, {Unit::Factor, 0.1, 10});
  m.Field("finalDrive", &VehicleControl::finalDrive, {Unit::Factor, 0.5, 10});
  m.Field("limitForwardSpeed", &VehicleControl::limitForwardSpeed, {Unit::KilometresPerHour, 0, 500});
  m.Field("limitBackwardSpeed", &VehicleControl::limitBackwardSpeed, {Unit::KilometresPerHour, 0, 200});
  m.Field("driveWheels", &VehicleControl::driveWheels);
  m.Field("brakePower", &VehicleControl::brakePower, {Unit::Newtons, 0, 1000000});
  m.Field("handBrakePower", &VehicleControl::handBrakePower, {Unit::Newtons, 0, 1000000});
  m.Field("rollingResistance", &VehicleControl::rollingResistance, {Unit::Ratio, 0, 1});
  m.Field("engineBraking", &VehicleControl::engineBraking, {Unit::Ratio, 0, 1});
  m.Field("grip", &VehicleControl::grip, {Unit::Factor, 0, 10});
  m.Field("maxSteerAngle", &VehicleControl::maxSteerAngle, {Unit::Degrees, 0, 80});
  m.Field("highSpeedSteerAngle", &VehicleControl::highSpeedSteerAngle, {Unit::Degrees, 0, 80});
  m.Field("suspensionStiffness", &VehicleControl::suspensionStiffness, {Unit::None, 0, 1000});
  m.Field("speed", &VehicleControl::speed);
  m.Field("currentGear", &VehicleControl::currentGear);
  m.Field("motorRPM", &VehicleControl::motorRPM);
  m.Field("accel", &VehicleControl::accel);
  m.Field("steer", &VehicleControl::steer);
  m.Field("brakeInput", &VehicleControl::brakeInput);
  m.Field("brake", &VehicleControl::brake);
  m.Field("steerAngle", &VehicleControl::steerAngle);
  m.Field("groundedWheels", &VehicleControl::groundedWheels);
}

VehicleControl::VehicleControl() = default;
VehicleControl::~VehicleControl() { Release(); }

// Matters while activeControl is off; with it on, ReadInputs takes the player's pedals and ignores
// `controls`.
void VehicleControl::ReleaseInputs() { controls = DriveControls::Held(); }

Rigidbody* VehicleControl::body() const { return GetComponent<Rigidbody>(); }

// Counts only the motion along the nose: sliding at 10 m/s, 60 degrees off the heading, reads as
// 5. Negative means rolling backwards.
float VehicleControl::forwardSpeed() const {
  Rigidbody* rb = body();
  return rb ? Vector3::Dot(rb->velocity(), transform().forward()) : 0.0f;
}

bool VehicleControl::frozen() const {
  Rigidbody* rb = body();
  return rb && rb->isKinematic;
}

// Puts the car down at rest in first gear. placed_ makes the next physics step skip driving, so no
// pedal acts on it before it has settled in its new place.
void VehicleControl::PlaceAt(Vector3 position, Quaternion rotation) {
  transform().SetPositionAndRotation(position, rotation);
  if (Rigidbody* rb = body(); rb && !rb->isKinematic) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
  }
  steerAngle = 0;
  currentGear = 0;
  placed_ = true;
}

// The lights' state counts as unknown after enabling, so the next ShowBrakeLights writes it
// whatever was shown before.
void VehicleControl::OnEnable() { lightsKnown_ = false; }

void VehicleControl::OnDisable() {
  Release();
  brakeInput = 0;
  ShowBrakeLights(false);
}

// The vehicle goes first because it holds a plain pointer to the raycaster. Clearing chassis_
// makes the next FixedUpdate with a body build both again.
void VehicleControl::Release() {
  vehicle_.reset();
  raycaster_.reset();
  chassis_ = nullptr;
}

bool VehicleControl::Build(btRigidBody* chassis) {
  PhysicsWorld* world = runtime().FindService<PhysicsWorld>();
  Rigidbody* rb = body();
  if (!world || !rb || wheels.empty()) return false;
  // Rest positions are read once and kept across rebuilds. LateUpdate moves the wheel objects, so
  // reading them again later would take a sprung pose for the resting one.
  if (wheelData_.size() != wheels.size()) {
    wheelData_.clear();
    for (size_t i = 0; i < wheels.size(); ++i) {
      Wheel w;
      if (GameObject* g = wheels[i].get()) w.rest = g->transform().localPosition();
      // On two wheels the first is the front; otherwise the first two are.
      w.front = wheels.size() == 2 ? i == 0 : i < 2;
      wheelData_.push_back(w);
    }
  }
  raycaster_ = std::make_unique<VehicleRaycaster>(world->bullet(), chassis);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
  // Axis numbers for right, up and forward: x, y and z.
  vehicle_->setCoordinateSystem(0, 1, 2);
  // The spring sags under the car's weight: the wheels are hung so that, settled, they sit
  // where the drawn ones are.
  const float sag = kGravity / (suspensionStiffness * static_cast<float>(wheels.size()));
  // Bullet scales the spring by the chassis mass, so the sag does not depend on weight: stiffness
  // 35 on four wheels gives 9.81 / 140, about 0.07 m. The centre of mass is taken off because
  // Bullet measures from there, not from the car's root.
  for (const Wheel& w : wheelData_) {
    Vector3 connection = w.rest + Vector3{0, suspensionRest - sag, 0} - rb->centerOfMass;
    vehicle_->addWheel(ToBt(connection), btVector3(0, -1, 0), btVector3(-1, 0, 0), suspensionRest,
                       wheelRadius, tuning, w.front);
  }
  // Set only once the build has succeeded, so a failed one is tried again on the next step.
  chassis_ = chassis;
  return true;
}

void VehicleControl::ReadInputs() {
  const DriveControls in = activeControl ? PlayerDriveInput::Pedals() : controls.Clamped();
  accel = in.throttle;
  steer = in.steer;
  brakeInput = in.brake;
  brake = in.handBrake;
  boost_ = in.boost;
}

void VehicleControl::FixedUpdate() {
  Rigidbody* rb = body();
  PhysicsWorld* world = runtime().FindService<PhysicsWorld>();
  btRigidBody* chassis = rb && world ? world->BodyOf(*rb) : nullptr;
  // Without a physics body the vehicle would point at a chassis that is gone, so it is dropped at
  // once.
  if (!chassis) {
    Release();
    return;
  }
  if (chassis != chassis_ && !Build(chassis)) return;
  const float dt = Time::fixedDeltaTime();
  if (rb->isKinematic || placed_) {
    // Frozen, or just put down: nothing drives it this step.
    placed_ = false;
    speed = 0;
    return;
  }
  // Drive must come before updateVehicle, which uses up the engine, brake and steering values set
  // on the wheels. In turn, the ground contacts Drive reads are those of the previous step.
  Drive(dt, *rb);
  vehicle_->updateVehicle(dt);
  Stabilize(*rb, dt);
}

// The order counts: the pedals may select reverse, the gearbox then sets motorRPM and the shift
// pause, and DriveForce needs both. `speed` is in km/h, 10 m/s giving 36, while `v` stays in m/s.
void VehicleControl::Drive(float dt, Rigidbody& rb) {
  ReadInputs();
  const float v = forwardSpeed();
  speed = v * 3.6f;
  const Pedals pedals = ApplyPedals(v);
  ShiftGears(dt, v);
  const float force = DriveForce(pedals.drive);
  TurnWheels(dt);
  SetWheels(dt, v, pedals, force, rb);
  BodyForces(rb, pedals.drive);
}

VehicleControl::Pedals VehicleControl::ApplyPedals(float v) {
  // Which way the pedal drives, or whether it brakes a car rolling the other way.
  Pedals p{0, brakeInput};
  if (accel > 0) {
    // With the car rolling back at 3 m/s, full throttle gives brake 1 and no drive; from -0.5 m/s
    // upward it drives forward and leaves reverse.
    if (v < -kStopped) p.brake = std::max(p.brake, accel);
    else p.drive = accel, currentGear = std::max(currentGear, 0);
  } else if (accel < 0) {
    if (v > kStopped) p.brake = std::max(p.brake, -accel);
    else p.drive = accel, currentGear = -1;
  }
  // brakeInput becomes the total including the hand brake, for the lights and the hold at a
  // standstill. The returned brake leaves the hand brake out, since SetWheels puts that on the
  // rear wheels alone.
  brakeInput = std::max(p.brake, brake ? 1.0f : 0.0f);
  return p;
}

float VehicleControl::Ratio() const {
  if (currentGear < 0) return reverseGear;
  if (gears.empty()) return 1.0f;
  // The index is capped, so a gear list shortened while driving falls back to its last entry.
  return gears[static_cast<size_t>(std::min<int>(currentGear, static_cast<int>(gears.size()) - 1))];
}

// Wheel turns per minute times the gearing. At 20 m/s on a 0.32 m wheel that is 597 rpm; through
// 2.8 and 3.2 the engine turns at about 5350.
float VehicleControl::RpmAt(float v, float ratio) const {
  return std::abs(v) / wheelRadius * 60.0f / (2.0f * Mathf::PI) * ratio * finalDrive;
}

void VehicleControl::ShiftGears(float dt, float v) {
  // Engine speed from the wheels through the gear; the box shifts on it.
  shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
  // Reverse never shifts by itself, and the timer keeps one shift from following straight on
  // another. The two thresholds need room between them: going from 2.8 to 1.9 at a steady speed
  // drops 5350 rpm to about 3630, and if that were below shiftDownRpm the box would hop back and
  // forth.
  if (currentGear >= 0 && shiftTimer_ <= 0 && !gears.empty()) {
    float rpm = RpmAt(v, Ratio());
    if (rpm > shiftUpRpm && currentGear + 1 < static_cast<int>(gears.size()))
      ++currentGear, shiftTimer_ = shiftSeconds;
    else if (rpm < shiftDownRpm && currentGear > 0)
      --currentGear, shiftTimer_ = shiftSeconds;
  }
  // Taken again with the gear just chosen. The idle floor gives a standing car an engine speed to
  // pull away with.
  motorRPM = std::max(idleRpm, RpmAt(v, Ratio()));
}

float VehicleControl::DriveForce(float drive) const {
  // Torque: a broad curve peaking at 60% of the range, cut at the limiter.
  float t = motorRPM / std::max(maxRpm, 1.0f);
  // At the top of the range t is 1, and the curve gives 1 - 0.16 * 1.2, about 0.81 of the full
  // torque.
  float curve = std::clamp(1.0f - (t - 0.6f) * (t - 0.6f) * 1.2f, 0.45f, 1.0f);
  if (motorRPM >= maxRpm) curve = 0;
  float torque = (carPower + (boost_ ? shiftPower : 0)) * curve * std::abs(drive);
  // No pull while a forward gear is changing.
  if (shiftTimer_ > 0 && currentGear >= 0) torque = 0;
  // Reversing makes `speed` negative, hence the sign. The limits cut the engine only; a car
  // rolling downhill can still pass them.
  if ((drive > 0 && speed > limitForwardSpeed) || (drive < 0 && -speed > limitBackwardSpeed))
    torque = 0;
  // Torque to push at the road: 100 Nm through 2.8 and 3.2 on a 0.32 m wheel is 2800 N. `drive`
  // was used by size above, so its direction comes back here.
  return torque * Ratio() * finalDrive / wheelRadius * (drive < 0 ? -1.0f : 1.0f);
}

bool VehicleControl::Driven(size_t i) const {
  if (wheelData_.size() == 2) return i == 1;  // bikes: the rear wheel
  bool front = wheelData_[i].front;
  // The comparison covers both single axle cases: with front drive it holds for front wheels, with
  // rear drive for the others.
  return driveWheels == AllWheelDrive || (driveWheels == FrontWheelDrive) == front;
}

void VehicleControl::TurnWheels(float dt) {
  // Steering: the lock narrows with speed; the wheels turn at a finite rate.
  float fade = Clamp01(std::abs(speed) / std::max(steerFadeSpeed, 1.0f));
  // With 30 degrees at rest and 5 at speed, half of steerFadeSpeed leaves a lock of 17.5.
  float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * fade;
  float target = steer * lock * SteerSign();
  float step = steerSpeed * dt;
  // At most steerSpeed * dt per step, so 100 degrees a second at 0.02 s moves the wheels by 2, and
  // the clamp stops them exactly on the target.
  steerAngle += std::clamp(target - steerAngle, -step, step);
}

// Shares force and brakes out over the wheels. The spring and grip settings are written again
// every step, so changing a field takes effect without a rebuild.
void VehicleControl::SetWheels(float dt, float v, const Pedals& pedals, float force, const Rigidbody& rb) {
  const size_t n = wheelData_.size();
  size_t drivenCount = 0;
  for (size_t i = 0; i < n; ++i) drivenCount += Driven(i) ? 1 : 0;
  const float mass = std::max(rb.mass, 1e-3f);
  const float perWheelWeight = mass * kGravity / static_cast<float>(n);
  // Off the pedals and in gear, the engine holds the driven wheels back.
  const bool coasting = accel == 0 && pedals.brake <= 0 && !brake;
  const float engineHold =
      coasting && drivenCount > 0 ? engineBraking * mass * kGravity / static_cast<float>(drivenCount) : 0.0f;
  for (size_t i = 0; i < n; ++i) {
    btWheelInfo& w = vehicle_->getWheelInfo(static_cast<int>(i));
    bool rear = !wheelData_[i].front;
    w.m_suspensionStiffness = suspensionStiffness;
    w.m_wheelsDampingCompression = suspensionCompression;
    w.m_wheelsDampingRelaxation = suspensionDamping;
    w.m_maxSuspensionTravelCm = suspensionTravel * 100.0f;
    // Caps the spring at six times the wheel's share of the weight, so a hard landing cannot throw
    // the car up without limit.
    w.m_maxSuspensionForce = perWheelWeight * 6.0f;
    w.m_rollInfluence = rollInfluence;
    // The locked rear wheels slide out at speed; a parked car keeps its full grip.
    bool sliding = brake && rear && std::abs(v) > 3.0f;
    w.m_frictionSlip = grip * (sliding ? handBrakeGrip : 1.0f);
    w.m_steering = wheelData_[i].front ? steerAngle * Mathf::Deg2Rad : 0.0f;

    float wheelBrake = pedals.brake * brakePower / static_cast<float>(n);
    if (brake && rear) wheelBrake += handBrakePower / 2.0f;
    // A braked wheel gets no engine force. With the hand brake on, front drive therefore still
    // pulls while the rear wheels are held.
    bool drives = Driven(i) && drivenCount > 0 && wheelBrake <= 0;
    w.m_engineForce = drives ? force / static_cast<float>(drivenCount) : 0.0f;
    // A wheel neither driven nor braked rolls against a small drag: for 1200 kg on four wheels the
    // share is 2943 N, and a ratio of 0.015 holds back about 44 N.
    if (wheelBrake <= 0 && w.m_engineForce == 0)
      wheelBrake = rollingResistance * perWheelWeight + (Driven(i) ? engineHold : 0.0f);
    // The vehicle takes its brake as the impulse a wheel may stop per step.
    w.m_brake = wheelBrake * dt;
  }
}

void VehicleControl::BodyForces(Rigidbody& rb, float drive) {
  // Anti-roll across each axle, downforce and air drag.
  const size_t n = wheelData_.size();
  const float mass = std::max(rb.mass, 1e-3f);
  groundedWheels = 0;
  for (size_t i = 0; i < n; ++i)
    groundedWheels += vehicle_->getWheelInfo(static_cast<int>(i)).m_raycastInfo.m_isInContact;
  // Needs the wheels in left and right pairs, 0 and 1 for one axle, 2 and 3 for the other.
  if (n == 4) {
    for (int axle = 0; axle < 2; ++axle) {
      btWheelInfo& l = vehicle_->getWheelInfo(axle * 2);
      btWheelInfo& r = vehicle_->getWheelInfo(axle * 2 + 1);
      float cl = suspensionRest - l.m_raycastInfo.m_suspensionLength;
      float cr = suspensionRest - r.m_raycastInfo.m_suspensionLength;
      // The more squeezed side is pushed up and the other down. With 0.12 m left, 0.04 m right and
      // antiRoll 10000, that is 800 N each way, against the roll.
      float f = (cl - cr) * antiRoll;
      Vector3 up = transform().up();
      if (l.m_raycastInfo.m_isInContact)
        rb.AddForceAtPosition(up * f, FromBt(l.m_raycastInfo.m_hardPointWS));
      if (r.m_raycastInfo.m_isInContact)
        rb.AddForceAtPosition(up * -f, FromBt(r.m_raycastInfo.m_hardPointWS));
    }
  }
  Vector3 vel = rb.velocity();
  float v2 = vel.sqrMagnitude();
  // Held brakes at a standstill: the tyres' static grip holds the car against the slope
  // (the impulse model alone lets it creep down a little every step).
  if (brakeInput > 0 && drive == 0 && v2 < 0.09f && groundedWheels >= static_cast<int>(n) - 1) {
    Vector3 normal = transform().up();
    Vector3 g{0, -kGravity, 0};
    Vector3 along = g - normal * Vector3::Dot(g, normal);
    // `along` is the pull of gravity down the slope, and grip limits what can be held: 0.5 holds
    // up to 30 degrees. The force cancels that pull, and the velocity term stops what creep is
    // left.
    if (along.magnitude() < grip * kGravity) rb.AddForce((along + vel * 4.0f) * -mass);
  }
  if (v2 > 1e-4f) {
    // Multiplying the velocity by its own length makes the drag grow with the square of the speed;
    // downforce grows alike but needs a wheel on the ground.
    rb.AddForce(vel * (-airDrag * std::sqrt(v2)));
    if (groundedWheels > 0) rb.AddForce(transform().up() * (-downforce * v2));
  }
  // A sleeping body would not answer the pedals. At rest without input it is left alone, so the
  // physics can put it to sleep.
  if (std::abs(drive) > 0 || std::abs(steer) > 0 || v2 > 1e-4f) rb.WakeUp();
}

void VehicleControl::LateUpdate() {
  ShowBrakeLights(brakeInput > 0);
  if (!vehicle_) return;
  // The drawn wheels follow their springs, turn with the steering and roll with the road.
  const float dt = Time::deltaTime();
  const float v = forwardSpeed();
  // Both sizes are checked because `wheels` can change before the next build, while the vehicle
  // has only as many wheels as wheelData_.
  for (size_t i = 0; i < wheelData_.size() && i < wheels.size(); ++i) {
    GameObject* g = wheels[i].get();
    if (!g) continue;
    const btWheelInfo& w = vehicle_->getWheelInfo(static_cast<int>(i));
    Wheel& d = wheelData_[i];
    // Zero when the spring is settled, positive when it is squeezed and the wheel rides up into
    // the body.
    float drop = suspensionRest - kGravity / (suspensionStiffness * static_cast<float>(wheels.size())) -
                 w.m_raycastInfo.m_suspensionLength;
    if (!w.m_raycastInfo.m_isInContact) drop = -suspensionTravel;
    // Rolls by distance over radius: 10 m/s on 0.32 m at 60 frames a second is about 30 degrees a
    // frame. Wrapping at 360 keeps the angle precise on a long drive.
    d.spin = std::fmod(d.spin + v / wheelRadius * Mathf::Rad2Deg * dt, 360.0f);
    g->transform().SetLocalPositionAndRotation(
        d.rest + Vector3{0, drop, 0}, Quaternion::Euler(d.spin, d.front ? steerAngle : 0, 0));
  }
}

void VehicleControl::ShowBrakeLights(bool on) {
  // Called every frame, so the materials are touched only when the state changes or is not yet
  // known.
  if (lightsKnown_ && on == lightsOn_) return;
  lightsKnown_ = true;
  lightsOn_ = on;
  for (const Ref<Renderer>& r : brakeLights) {
    Renderer* light = r.get();
    if (!light) continue;
    // Its own material: the model's is shared by every car drawn from it.
    if (on) light->material().EnableKeyword("_EMISSION");
    else light->material().DisableKeyword("_EMISSION");
  }
}
