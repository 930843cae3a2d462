/*
 * Opens the settings panel from the main menu and checks how its controls, the audio state and the
 * stored keys follow each other. The panel takes its starting state from the store, so a test
 * writes keys before calling OpenSettings. The stored sound value is 1 for playing and 2 for
 * paused, and of the two sound buttons the visible one names the change a tap will make.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "shell/setting_panel.h"
#include "tests/shell/menu_fixture.h"

namespace {

class SettingsTest : public MenuTest {
 protected:
  SettingPanel& OpenSettings() {
    Open(scene_id::MainMenu);
    Tap("SettingsButton");
    StepFrames(1);  // the panel's first frame
    return Get<SettingPanel>("SettingPanel");
  }
  Slider& Volume() { return Get<Slider>("VolumeSlider"); }
};

TEST_F(SettingsTest, FirstOpeningOnAFreshInstallShowsTheSliderAtZero) {
  OpenSettings();
  EXPECT_TRUE(Active("SettingPanel"));
  EXPECT_FLOAT_EQ(Volume().value, 0.0f);
  // The volume itself went to the slider's top (50 held to the range), the key stays unset.
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_FALSE(Prefs::HasKey(keys::Volume));
  EXPECT_TRUE(Active("SoundOffButton"));
  EXPECT_FALSE(Active("SoundOnButton"));
}

TEST_F(SettingsTest, OpeningFollowsTheStoredVolumeAndSoundButNotThePause) {
  Prefs::SetFloat(keys::Volume, 0.3f);
  Prefs::SetInt(keys::Sound, 2);
  OpenSettings();
  EXPECT_FLOAT_EQ(Volume().value, 0.3f);
  EXPECT_TRUE(Active("SoundOnButton"));
  EXPECT_FALSE(Active("SoundOffButton"));
  // A stored 2 is mirrored in the buttons but leaves the listener playing; a tap is what pauses
  // it.
  EXPECT_FALSE(AudioListener::pause());
}

TEST_F(SettingsTest, ControlsChangeTheSoundAndStoreIt) {
  OpenSettings();
  // Assigning value runs the slider's change handler, which stores the volume and applies it at
  // once.
  Volume().value = 0.7f;  // the player drags the slider
  EXPECT_FLOAT_EQ(Prefs::GetFloat(keys::Volume), 0.7f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.7f);

  Tap("SoundOffButton");
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_EQ(Prefs::GetInt(keys::Sound), 2);
  EXPECT_TRUE(Active("SoundOnButton"));
  Tap("SoundOnButton");
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(Prefs::GetInt(keys::Sound), 1);

  Get<Slider>("QualitySlider").value = 4;
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);

  Tap("SettingsBackButton");
  EXPECT_FALSE(Active("SettingPanel"));
}

TEST_F(SettingsTest, SoundToggleFlipsBetweenPausedAndPlaying) {
  SettingPanel& panel = OpenSettings();
  panel.Soundfun();
  // issound is true while the sound is paused, the reverse of what its name suggests.
  EXPECT_TRUE(SettingPanel::issound);
  EXPECT_TRUE(AudioListener::pause());
  EXPECT_EQ(Prefs::GetInt(keys::Sound), 2);
  panel.Soundfun();
  EXPECT_FALSE(SettingPanel::issound);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(Prefs::GetInt(keys::Sound), 1);
}

TEST_F(SettingsTest, TogglingNoObjectIsLogged) {
  SettingPanel& panel = OpenSettings();
  panel.ToggleObjectActivation(nullptr);
  EXPECT_TRUE(LogContains("Object to toggle is not assigned!"));
  GameObject& thing = MakeObject("Thing");
  panel.ToggleObjectActivation(&thing);
  EXPECT_FALSE(thing.activeSelf());
}

}  // namespace
