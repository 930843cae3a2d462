/*
 * Simulates particles for components that a per-runtime service steps. Awake registers the system
 * with the service and seeds its random stream, PlaySelf resets the state of a run, and each Step
 * reaches Simulate, which ages and moves the living particles before emitting new ones. Positions
 * and velocities are kept in world space; for local simulation, Follow carries them along with the
 * transform. The public play, stop, pause and clear calls go through Family to cover child systems
 * as well.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/distributions.h"
#include "platform/engine/facades.h"

namespace {
constexpr float kGravity = 9.81f;

ParticleService* ServiceIfAny() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindService<ParticleService>() : nullptr;
}

Color LerpColor(Color a, Color b, float t) {
  return {Mathf::LerpUnclamped(a.r, b.r, t), Mathf::LerpUnclamped(a.g, b.g, t),
          Mathf::LerpUnclamped(a.b, b.b, t), Mathf::LerpUnclamped(a.a, b.a, t)};
}
}  // namespace

void ParticleSystem::Bind(MethodTable<ParticleSystem>& m) {
  m.Add("Play", &ParticleSystem::PlayAll);
  m.Add("Stop", &ParticleSystem::StopAll);
  m.Add("Pause", &ParticleSystem::PauseAll);
  m.Add("Clear", &ParticleSystem::ClearAll);
  m.Add("Emit", &ParticleSystem::Emit);
  m.Field("duration", &ParticleSystem::duration);
  m.Field("looping", &ParticleSystem::looping);
  m.Field("playOnAwake", &ParticleSystem::playOnAwake);
  m.Field("startDelay", &ParticleSystem::startDelay);
  m.Field("startLifetime", &ParticleSystem::startLifetime);
  m.Field("startSpeed", &ParticleSystem::startSpeed);
  m.Field("startSize", &ParticleSystem::startSize);
  m.Field("startColor", &ParticleSystem::startColor);
  m.Field("emissionRate", &ParticleSystem::emissionRate);
  m.Field("burstCount", &ParticleSystem::burstCount);
  m.Field("maxParticles", &ParticleSystem::maxParticles);
  m.Field("gravityModifier", &ParticleSystem::gravityModifier);
  m.Field("simulationSpace", &ParticleSystem::simulationSpace);
  m.Field("randomSeed", &ParticleSystem::randomSeed);
  // Stays true during a pause, which sets only paused_.
  m.Field("isPlaying", &ParticleSystem::playing_);
  // Bound to a stored copy, so code that changes particles_ has to refresh it.
  m.Field("particleCount", &ParticleSystem::particleCount_);
}

ParticleSystem::~ParticleSystem() {
  // Set in Awake, so a system that never woke has no entry to remove. One that did must leave the
  // list, or Step would follow a dangling pointer.
  if (!listed_) return;
  if (ParticleService* s = ServiceIfAny()) std::erase(s->systems_, this);
}

void ParticleSystem::Awake() {
  if (listed_) return;
  listed_ = true;
  ParticleService& s = runtime().Service<ParticleService>();
  s.systems_.push_back(this);
  // Seeded once, in the order systems wake, so the same run seed gives the same effects.
  const uint32_t serial = s.NextSerial();
  rng_.seed(randomSeed != 0 ? static_cast<uint32_t>(randomSeed)
                            : runtime().seed() ^ (serial * 0x9E3779B9u));
}

void ParticleSystem::OnEnable() {
  // Applies on every enable, not just the first. OnDisable has cleared the pause and the
  // particles, so this starts a new run.
  if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() { StopSelf(ParticleSystemStopBehavior::StopEmittingAndClear); }

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) p->PlaySelf();
}
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* p : Family(withChildren)) p->StopSelf(behavior);
}
void ParticleSystem::Pause(bool withChildren) {
  // Pausing only a playing system keeps the rule that paused_ implies playing_. PlaySelf relies on
  // it when it resumes by clearing paused_ alone.
  for (ParticleSystem* p : Family(withChildren))
    if (p->playing_) p->paused_ = true;
}
void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->particles_.clear();
    p->particleCount_ = 0;
  }
}

void ParticleSystem::PlaySelf() {
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitDebt_ = 0;
  // A NaN, infinite or negative delay counts as none.
  delayLeft_ = std::isfinite(startDelay) ? std::max(0.0f, startDelay) : 0.0f;
  burstDue_ = true;
  // Keeps the first Follow from comparing with a pose left over from the earlier run.
  hasLastPose_ = false;
}

void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
  playing_ = paused_ = emitting_ = false;
  // With any other behaviour the living particles stay, and Simulate goes on ageing them until
  // they die.
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
    particles_.clear();
    particleCount_ = 0;
  }
}

int ParticleSystem::Cap() const { return std::clamp(maxParticles, 0, kParticleLimit); }

void ParticleSystem::Emit(int count) {
  // With a cap of 100 and 98 alive, a request for 5 emits 2. If the cap was lowered below the
  // living count, the result is negative and the loop does not run.
  count = std::min(count, Cap() - particleCount());
  for (int i = 0; i < count; ++i) EmitOne();
  particleCount_ = particleCount();
}

// A value of 2 with variation 0.25 gives 1.5 to 2.5. A variation above 1 can turn the sign, which
// is why size and lifetime are clamped by the caller. Without variation no random number is drawn,
// so switching one on shifts all later draws.
float ParticleSystem::Vary(float value, float variation) {
  if (variation <= 0) return value;
  return value * (1 + dist::UniformFloat(rng_, -variation, variation));
}

void ParticleSystem::EmitOne() {
  if (particleCount() >= Cap()) return;
  const auto unit = [](std::mt19937& g) { return dist::UniformFloat(g, 0.0f, 1.0f); };
  Vector3 local, dir{0, 0, 1};
  switch (shapeType) {
    case ParticleSystemShapeType::Cone: {
      // The square root spreads points evenly over the disc: a quarter of the draws fall within
      // half the radius, which holds a quarter of the area.
      const float f = std::sqrt(unit(rng_)), phi = unit(rng_) * 2 * Mathf::PI;
      // Stops short of 90 degrees, where the tangent has no bound. Scaled by f below, particles at
      // the centre go straight and those at the rim lean by the full angle.
      const float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      local = {f * shapeRadius * std::cos(phi), f * shapeRadius * std::sin(phi), 0};
      dir = Vector3{f * spread * std::cos(phi), f * spread * std::sin(phi), 1}.normalized();
      break;
    }
    case ParticleSystemShapeType::Sphere: {
      // A direction uniform over the sphere, and a point inside it along that direction.
      const float z = unit(rng_) * 2 - 1, phi = unit(rng_) * 2 * Mathf::PI;
      const float r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {r * std::cos(phi), r * std::sin(phi), z};
      // The cube root makes the points even by volume instead of crowding the centre.
      local = dir * (shapeRadius * std::cbrt(unit(rng_)));
      break;
    }
    case ParticleSystemShapeType::Box:
      // Centred on the emitter, so a side of 4 spans -2 to 2. The direction stays local +z.
      local = {(unit(rng_) - 0.5f) * shapeBox.x, (unit(rng_) - 0.5f) * shapeBox.y,
               (unit(rng_) - 0.5f) * shapeBox.z};
      break;
  }
  const Transform& t = transform();
  Particle p;
  p.position = t.TransformPoint(local);
  p.velocity = t.TransformDirection(dir) * Vary(startSpeed, startSpeedVariation);
  p.startSize = p.size = std::max(0.0f, Vary(startSize, startSizeVariation));
  p.startColor = p.color = startColor;
  // The floor keeps the division by lifetime in Simulate well defined.
  p.lifetime = std::max(1e-3f, Vary(startLifetime, startLifetimeVariation));
  particles_.push_back(p);
}

void ParticleSystem::Follow() {
  const Transform& t = transform();
  const Vector3 pos = t.position();
  const Quaternion rot = t.rotation();
  if (hasLastPose_ && simulationSpace == ParticleSystemSimulationSpace::Local &&
      (pos != lastPosition_ || rot != lastRotation_)) {
    const Quaternion turn = rot * Quaternion::Inverse(lastRotation_);
    for (Particle& p : particles_) {
      // Turns each particle about the old emitter position, then places it relative to the new
      // one. An emitter moving from the origin to (1,0,0) without turning shifts every particle by
      // 1 in x.
      p.position = pos + turn * (p.position - lastPosition_);
      p.velocity = turn * p.velocity;
    }
  }
  lastPosition_ = pos;
  lastRotation_ = rot;
  hasLastPose_ = true;
}

void ParticleSystem::Simulate(float dt) {
  // Written as a negation so that NaN is rejected along with negative steps.
  if (paused_ || !(dt >= 0) || !std::isfinite(dt)) return;
  Follow();
  // Age and move what is alive; the dead leave by swapping with the last.
  const Vector3 fall{0, -kGravity * gravityModifier * dt, 0};
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index is not advanced, because the particle swapped in has not had its step yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += fall;
    p.position += p.velocity * dt;
    const float k = p.age / p.lifetime;
    p.size = p.startSize * Mathf::LerpUnclamped(1, endSizeMultiplier, k);
    if (colorOverLifetime) p.color = LerpColor(p.startColor, endColor, k);
    ++i;
  }

  if (playing_ && emitting_) {
    if (delayLeft_ > 0) {
      delayLeft_ -= dt;
      // Only the time past the delay emits: 0.2 left and a step of 0.5 leave 0.3. Movement is
      // already done, so dt can be overwritten.
      dt = delayLeft_ < 0 ? -delayLeft_ : 0;
      if (delayLeft_ < 0) delayLeft_ = 0;
    }
    if (delayLeft_ <= 0) {
      if (burstDue_) {
        burstDue_ = false;
        Emit(burstCount);
      }
      // A zero duration would never let the loop below use up its time.
      const float cycle = std::max(1e-3f, duration);
      const int cap = Cap();
      float left = dt;
      // Emission runs to the end of each cycle; a loop starts the next one (and its burst).
      while (left > 0 && emitting_) {
        // Splits a long step at cycle ends: at 0.9 of a 1 second cycle, a step of 0.3 becomes 0.1
        // and 0.2. Fractions carry over in emitDebt_: a rate of 10 over 0.25 s owes 2.5, emits 2
        // and keeps 0.5.
        const float step = std::min(left, cycle - time_);
        emitDebt_ += std::max(0.0f, emissionRate) * step;
        time_ += step;
        left -= step;
        while (emitDebt_ >= 1 && particleCount() < cap) {
          emitDebt_ -= 1;
          EmitOne();
        }
        if (particleCount() >= cap) emitDebt_ = 0;  // full: what it would emit is lost
        if (time_ >= cycle) {
          if (looping) {
            time_ = 0;
            Emit(burstCount);
          } else {
            time_ = cycle;
            emitting_ = false;
          }
        }
      }
    }
  }
  // A finished cycle that is not looping stops once its last particle has died.
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
  // Deaths and EmitOne change the list without touching the stored count, so it is brought up to
  // date here.
  particleCount_ = particleCount();
}

// ---------------------------------------------------------------- service

void ParticleService::Step(float dt) {
  // Index walk: a system may be made or destroyed by nothing here, but stay safe anyway.
  for (size_t i = 0; i < systems_.size(); ++i) {
    ParticleSystem* p = systems_[i];
    // Stopped systems are stepped too, which lets their remaining particles die out.
    if (p && !p->destroyed() && p->isActiveAndEnabled()) p->Simulate(dt);
  }
}
