#pragma once
// Small components the mission scenes' objects carry: a checkpoint chain with its pointing
// arrow, the floating numbers where the hose hits the fire, a camera target tour, dropped
// pick-ups' life time, the preview of an offered pick-up, an animated billboard, paths that
// open near their object, and sound buttons.
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

class Checkpoint : public Behaviour {
 public:
  std::function<void()> CheckpointActivated;
  static void Bind(MethodTable<Checkpoint>&) {}
  void OnTriggerEnter(Collider& other) override;
};

class LookAtTargetController : public Behaviour {
 public:
  Ref<GameObject> Target;
  bool smooth = true;
  float damping = 6;
  static void Bind(MethodTable<LookAtTargetController>& m);
  void LateUpdate() override;
};

class CheckpointController : public Behaviour {
 public:
  std::vector<Ref<Checkpoint>> CheckpointsList;
  Ref<LookAtTargetController> Arrow;
  Ref<Checkpoint> CurrentCheckpoint;
  int CheckpointId = 0;
  static void Bind(MethodTable<CheckpointController>& m);
  void Start() override;

 private:
  void MakeCurrent(Checkpoint* next);
  void Activated();
};

class PointOnWorldf : public Behaviour {
 public:
  Ref<GameObject> Canvas;
  Ref<GameObject> Hitpoint_Canvas;  // a floating number's template (a Text on it)
  Ref<GameObject> _hitpoint_Canvas;
  bool timerfalse = true;
  static void Bind(MethodTable<PointOnWorldf>& m);
  void Start() override;
  void Update() override;
  void AllowNext() { timerfalse = true; }
};

class targetSwitching : public Behaviour {
 public:
  std::vector<Ref<GameObject>> targets;  // five
  bool repeat = false;
  static void Bind(MethodTable<targetSwitching>& m);
  void Update() override;

 private:
  Routine Tour();
};

class DropItemTimer : public Behaviour {
 public:
  float destroyTime = 10;
  // A pick-up dropped lower than this comes up to it (scene data: the height where the
  // hero can reach it above the street).
  float liftHeight = 20.5f;
  static void Bind(MethodTable<DropItemTimer>& m);
  void OnEnable() override;
  void OnTriggerEnter(Collider& other) override;
  void InstantiatePowerup();
};

class RewardPickups : public Behaviour {
 public:
  std::vector<Ref<GameObject>> masks;      // 12
  std::vector<std::string> playerTexture;  // 11
  MaterialPtr playerMat;
  static void Bind(MethodTable<RewardPickups>& m);
  void OnEnable() override;
  void NoThanks();
};

class Billboard : public Behaviour {
 public:
  MaterialPtr LCD;
  std::vector<std::string> LCDRender;  // 4
  static void Bind(MethodTable<Billboard>& m);
  void Start() override;

 private:
  Routine Cycle();
};

class objopener2 : public Behaviour {
 public:
  Ref<GameObject> ai;
  std::vector<Ref<GameObject>> paths;
  int checkPathDistance = 50;
  static void Bind(MethodTable<objopener2>& m);
  void Start() override;
  void Update() override;
  void OpenAi();
};

class SoundTrigger : public Behaviour {
 public:
  Ref<AudioSource> audioSource, audioSource_2, audioSource_3;
  static void Bind(MethodTable<SoundTrigger>& m);
  void PlaySound();
  void PlaySound_2();
  void PlaySound_3();
};
