#pragma once
// A thin front over the parking dialogs that the level's other components and buttons call.
#include "platform/audio/audio.h"
#include "platform/engine/engine.h"

class Game_Manager : public Behaviour {
 public:
  static inline RunStatic<Ref<Game_Manager>> instance{"Game_Manager.instance"};

  // Scene data: the click clip, played once through this object's audio source.
  AudioClipPtr buttonSound;

  static void Bind(MethodTable<Game_Manager>& m);

  void Awake() override;

  void StartGame();
  void OnFailAfter(float t);
  void OnFail();
  void OnSuccess();
  void OnSuccessAfter();
  void OnTapPause();
  void OnTapResume();
  void OnTapRestart();
  void OnTapMain();
  void OnTapNext();
};
