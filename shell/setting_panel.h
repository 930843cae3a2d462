#pragma once
// The main menu's settings panel: global volume, sound on and off, quality level.
#include "platform/engine/engine.h"

class Slider;

class SettingPanel : public Behaviour {
 public:
  static inline RunStatic<bool> issound{"SettingPanel.issound", false};
  static inline RunStatic<bool> ismusic{"SettingPanel.ismusic", false};

  // Scene data.
  Ref<Slider> soundSlider;
  Ref<Slider> MySLider;  // quality level
  Ref<GameObject> soundON;
  Ref<GameObject> soundOFF;

  static void Bind(MethodTable<SettingPanel>& m);

  void Start() override;

  void SetSoundVol();
  void SoundOnBtn();
  void SoundOffBtn();
  void Soundfun();
  void Musicfun();
  void QualityFun();
  // Flips the object's active state (a listener with an object argument, wired in code).
  void ToggleObjectActivation(GameObject* obj);
};
