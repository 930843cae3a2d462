#pragma once
// A scene's music: one loop, flat (not from a place), under the listener's volume. It steps
// aside while another music source plays (the phone's radio in the city) and comes back after.
#include <string>

#include "platform/engine/engine.h"

class AudioSource;

class BackgroundMusic : public Behaviour {
 public:
  std::string clip = "Music1";
  float volume = 0.55f;
  bool pausesWithGame = true;  // level music holds with the game; the menus' plays on
  Ref<AudioSource> yieldTo;

  static void Bind(MethodTable<BackgroundMusic>& m);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  bool playing() const;

 private:
  AudioSource* voice_ = nullptr;
};
