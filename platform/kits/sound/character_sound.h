#pragma once
// What the hero's body sounds like, read from his controllers: footsteps at a pace that
// follows his ground speed (and a landing thump after a jump), the rush of the take-off, and
// the wind of flight, louder and higher the faster he flies. Heard from where he is; holds
// with the game.
#include <string>

#include "platform/engine/engine.h"

class AudioSource;
class FlyingController;
class ThirdPersonController;

class CharacterSound : public Behaviour {
 public:
  // Scene data.
  std::string stepClip = "Footstep";
  std::string landClip = "Land";
  std::string takeOffClip = "TakeOff";
  std::string windClip = "Wind";
  float strideLength = 1.4f;  // metres between footsteps at a walk (longer at a run)
  float minStepSpeed = 0.6f;  // m/s: slower than this makes no steps
  float windFullSpeed = 30;   // m/s of flight at which the wind is loudest

  // Working state (read-outs).
  int steps = 0;
  bool flying = false;
  float windLevel = 0;

  static void Bind(MethodTable<CharacterSound>& m);
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  Ref<ThirdPersonController> walker_;
  Ref<FlyingController> flyer_;
  AudioSource* feet_ = nullptr;
  AudioSource* wind_ = nullptr;
  float stride_ = 0;  // metres walked since the last step
  bool wasGrounded_ = true;
  bool wasFlying_ = false;
};
