#pragma once
// A fire the hero puts out with the hose: three particle layers (flames, embers, smoke) whose
// start sizes shrink while the hose water hits it, by shrinkRate a second. What is left is
// published as a percentage for the HUD's fire gauge. When the flames are gone it logs
// "Fire extinguished", marks its objective complete, tells the level (onExtinguished) and
// turns its particles off a while later, so the smoke clears on its own.
//
// The sizes the rules shrink are the layers' own figures (layerSizes); the particles are drawn
// at those figures times drawScale, so a designer can tune how long a fire takes to put out
// apart from how big it looks.
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

class FireEffect : public Behaviour {
 public:
  static inline RunStatic<Ref<FireEffect>> instance{"FireEffect.instance"};
  // The fire left, 0 to 100 (0 when no fire burns).
  static inline RunStatic<float> remainingFire{"FireEffect.remainingFire", 0};

  // Scene data.
  std::vector<Ref<ParticleSystem>> layers;  // three: flames first
  std::vector<float> layerSizes{45, 36, 30};
  float drawScale = 0.08f;
  float shrinkRate = 15;       // start size lost per second of hose
  float particlesOffAfter = 12;

  // Working state.
  bool hoseHitting = false;    // the hose water reaches the fire
  bool objectiveComplete = false;
  float initialSize = 0;       // the first layer's start size at the first frame

  // What the level does when the fire is out.
  std::function<void()> onExtinguished;

  static void Bind(MethodTable<FireEffect>& m);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void ParticlesOff();
  // Initial size minus the remaining percentage: the figure floated where the hose hits.
  float extinguishedFigure() const { return initialSize - remainingFire.get(); }

 private:
  void Draw();
};

// The hose: a stream of water from the hero's hand. While spraying it emits, and it aims its
// stream as an arc that falls on the fire it is given (set by the level), from wherever the
// hero stands or hovers: each drop's flight time grows with the distance, and the launch is
// what gravity needs to land it there. A fire beyond what the nozzle can throw gets the
// strongest jet that way and the water falls short. With no fire to aim at it sprays ahead
// and a little down. It hits the fire when the level says so; the last point it hit is kept
// for the floating numbers.
class HoseEffect : public Behaviour {
 public:
  static inline RunStatic<Vector3> lastHitPoint{"HoseEffect.lastHitPoint", Vector3{}};

  // Scene data.
  Ref<ParticleSystem> water;  // world-space drops under gravity, emitted along its forward
  Ref<FireEffect> fire;
  float flightSpeed = 16;  // metres of distance per second of a drop's flight
  float maxSpeed = 30;     // the strongest jet, metres per second
  float aimHeight = 0.5f;  // above the fire's base, where the water lands

  // Working state.
  bool spraying = false;
  bool hitting = false;
  Vector3 aimPoint;  // where this frame's stream comes down

  static void Bind(MethodTable<HoseEffect>& m);
  void Update() override;
  void LateUpdate() override;

  // The launch velocity that carries a drop from `from` to `to` in `seconds` under `gravity`
  // (metres per second squared, downward), capped at `maxSpeed`.
  static Vector3 ArcVelocity(Vector3 from, Vector3 to, float seconds, float gravity, float maxSpeed);

 private:
  void Aim();
};
