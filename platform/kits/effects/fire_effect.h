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

// The hose: a stream of water from the hero's hand. While spraying it emits; it hits the fire
// it is aimed at (set by the level while the hose button is held). The last point it hit is
// kept for the floating numbers.
class HoseEffect : public Behaviour {
 public:
  static inline RunStatic<Vector3> lastHitPoint{"HoseEffect.lastHitPoint", Vector3{}};

  // Scene data.
  Ref<ParticleSystem> water;
  Ref<FireEffect> fire;

  // Working state.
  bool spraying = false;
  bool hitting = false;

  static void Bind(MethodTable<HoseEffect>& m);
  void Update() override;
};
