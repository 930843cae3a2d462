#pragma once
// Particle effects: fire, water, confetti, glows and sparks. Simulated every frame after
// LateUpdate (headless too, so the game and its tests see the live particles); the window
// draws each particle as a camera-facing square of its size and colour.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_info.h"

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Cone, Sphere, Box };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// One live particle, in world space.
struct Particle {
  Vector3 position, velocity;
  float size = 1, startSize = 1;
  Color color, startColor;
  float age = 0, lifetime = 1;
};

class ParticleSystem : public Behaviour {
 public:
  static constexpr int kParticleLimit = 100000;  // per system: a runaway setting stays bounded

  // Scene data.
  float duration = 5;  // one emission cycle, seconds
  bool looping = true;
  bool playOnAwake = true;
  float startDelay = 0;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white();
  // Each particle's lifetime, speed and size vary by up to this fraction either way.
  float startLifetimeVariation = 0, startSpeedVariation = 0, startSizeVariation = 0;
  float emissionRate = 10;  // particles a second while emitting
  int burstCount = 0;       // particles at the start of every cycle
  int maxParticles = 1000;  // at most kParticleLimit whatever is set
  float gravityModifier = 0;  // times the world's gravity (9.81 m/s² down)
  // Local: particles move with the emitter; World: they stay where they were emitted.
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float shapeAngle = 25;   // cone: the spread about the emitter's forward axis, degrees
  float shapeRadius = 1;   // cone base and sphere radius
  Vector3 shapeBox{1, 1, 1};
  // Over each particle's life its size goes to startSize × endSizeMultiplier and, when
  // colorOverLifetime is on, its colour to endColor.
  float endSizeMultiplier = 1;
  bool colorOverLifetime = false;
  Color endColor{1, 1, 1, 0};
  // 0: drawn from the runtime's seed and the order the systems were made, so a run with the
  // same seed shows the same particles; otherwise this seed.
  int randomSeed = 0;

  static void Bind(MethodTable<ParticleSystem>& m);
  ~ParticleSystem() override;
  void Awake() override;
  void OnEnable() override;   // plays when playOnAwake is on
  void OnDisable() override;  // stops and clears, as an effect switched off does

  // Starts emitting (this system and, with children, the systems below it). Playing on is
  // a no-op; after Stop it begins a new cycle and keeps the particles still alive.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Emits this many particles at once, playing or not.
  void Emit(int count);

  // Playing: started and not stopped (a finished non-looping cycle stops once its last
  // particle dies). Emitting: playing and inside its cycle's emission.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }  // into the current cycle

  // One step of the simulation (the particle service calls it every frame).
  void Simulate(float dt);

 private:
  // What buttons, delayed calls and scripts call: the whole family.
  void PlayAll() { Play(); }
  void StopAll() { Stop(); }
  void PauseAll() { Pause(); }
  void ClearAll() { Clear(); }
  void PlaySelf();
  void StopSelf(ParticleSystemStopBehavior behavior);
  void EmitOne();
  int Cap() const;
  float Vary(float value, float variation);
  void Follow();  // moves local-space particles with the emitter
  std::vector<ParticleSystem*> Family(bool withChildren);

  std::vector<Particle> particles_;
  bool playing_ = false, paused_ = false, emitting_ = false, burstDue_ = false;
  int particleCount_ = 0;  // mirrors particles_.size() for the field table
  bool listed_ = false;
  float time_ = 0, delayLeft_ = 0, emitDebt_ = 0;
  std::mt19937 rng_;
  Vector3 lastPosition_;
  Quaternion lastRotation_;
  bool hasLastPose_ = false;
};

// Every particle system of the runtime, stepped once a frame after LateUpdate.
class ParticleService : public FrameService {
 public:
  void Render(Runtime& rt) override { Step(rt.deltaTime()); }
  const std::vector<ParticleSystem*>& systems() const { return systems_; }
  void Step(float dt);
  uint32_t NextSerial() { return ++serial_; }

 private:
  friend class ParticleSystem;
  std::vector<ParticleSystem*> systems_;
  uint32_t serial_ = 0;
};
