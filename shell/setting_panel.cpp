/*
 * Applies the player's volume, sound and quality choices to the engine's global settings. Volume
 * and the sound state are also stored in keys, which Start reads back to set the slider and the
 * two buttons. The quality level is applied without being stored here.
 */
#include "shell/setting_panel.h"

#include <string>

#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"

void SettingPanel::Bind(MethodTable<SettingPanel>& m) {
  m.Add("SetSoundVol", &SettingPanel::SetSoundVol);
  m.Add("SoundOnBtn", &SettingPanel::SoundOnBtn);
  m.Add("SoundOffBtn", &SettingPanel::SoundOffBtn);
  m.Add("Soundfun", &SettingPanel::Soundfun);
  m.Add("Musicfun", &SettingPanel::Musicfun);
  m.Add("QualityFun", &SettingPanel::QualityFun);
  m.Field("soundSlider", &SettingPanel::soundSlider);
  m.Field("MySLider", &SettingPanel::MySLider);
  m.Field("soundON", &SettingPanel::soundON);
  m.Field("soundOFF", &SettingPanel::soundOFF);
}

namespace {
void MenuClick() {
  if (MainMenu_Script::instance) MainMenu_Script::instance->ClickSound();
}
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void SettingPanel::Start() {
  if (soundSlider) {
    // Set quietly: the slider's own listener would store these as the player's choice.
    soundSlider->SetValueWithoutNotify(50);
    AudioListener::SetVolume(soundSlider->value);
    soundSlider->SetValueWithoutNotify(Prefs::GetFloat(keys::Volume));
  }
  // Only the buttons follow the key; the pause state is not restored from it.
  int sound = Prefs::GetInt(keys::Sound);
  // The button shown is the one for the opposite action: with sound on, only soundOFF is visible.
  // A value of 0 leaves both as the scene set them.
  if (sound == 1) {
    Show(soundON, false);
    Show(soundOFF, true);
  } else if (sound == 2) {
    Show(soundOFF, false);
    Show(soundON, true);
  }
}

void SettingPanel::SetSoundVol() {
  if (!soundSlider) return;
  float volume = soundSlider->value;
  AudioListener::SetVolume(volume);
  Prefs::SetFloat(keys::Volume, volume);
}

void SettingPanel::SoundOnBtn() {
  MenuClick();
  AudioListener::SetPause(false);
  Prefs::SetInt(keys::Sound, 1);
}

void SettingPanel::SoundOffBtn() {
  MenuClick();
  AudioListener::SetPause(true);
  Prefs::SetInt(keys::Sound, 2);
}

// A single-button toggle that follows the static issound, not the stored key. From its initial
// false, the first press pauses audio and stores 2, and the next resumes it and stores 1.
void SettingPanel::Soundfun() {
  if (issound) {
    AudioListener::SetPause(false);
    issound = false;
    Prefs::SetInt(keys::Sound, 1);
  } else {
    issound = true;
    AudioListener::SetPause(true);
    Prefs::SetInt(keys::Sound, 2);
  }
}

void SettingPanel::Musicfun() { ismusic = !ismusic; }

void SettingPanel::QualityFun() {
  if (!MySLider) return;
  // The cast drops the fraction, so a slider at 2.9 selects level 2.
  int level = static_cast<int>(MySLider->value);
  QualitySettings::SetQualityLevel(level);
  Debug::Log("Quality Level: " + std::to_string(level));
}

void SettingPanel::ToggleObjectActivation(GameObject* obj) {
  if (!obj) {
    Debug::Log("Object to toggle is not assigned!");
    return;
  }
  // Uses the object's own flag, so the flip works the same under an inactive parent.
  obj->SetActive(!obj->activeSelf());
}
