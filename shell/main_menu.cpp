/*
 * Handles the buttons of a plain menu. A button handler plays the click clip first, then shows or
 * hides a panel, opens a link, quits or changes scene. Panels, clip and addresses come from the
 * scene data, and one that is left unset turns its own step into a no-op.
 */
#include "shell/main_menu.h"

#include "platform/audio/audio.h"
#include "shell/scene_ids.h"

void Main_Menu::Bind(MethodTable<Main_Menu>& m) {
  m.Add("Play", &Main_Menu::Play);
  m.Add("FeedBack", &Main_Menu::FeedBack);
  m.Add("moreapps", &Main_Menu::moreapps);
  m.Add("privacy", &Main_Menu::privacy);
  m.Add("settings", &Main_Menu::settings);
  m.Add("Back", &Main_Menu::Back);
  m.Add("Exit", &Main_Menu::Exit);
  m.Add("ButtonNo", &Main_Menu::ButtonNo);
  m.Add("ButtonYes", &Main_Menu::ButtonYes);
  m.Add("LoadSelection", &Main_Menu::LoadSelection);
  m.Field("dialogexit", &Main_Menu::dialogexit);
  m.Field("settingpannel", &Main_Menu::settingpannel);
  m.Field("buttonSound", &Main_Menu::buttonSound);
  m.Field("feedbackUrl", &Main_Menu::feedbackUrl);
  m.Field("moreAppsUrl", &Main_Menu::moreAppsUrl);
  m.Field("privacyPolicyUrl", &Main_Menu::privacyPolicyUrl);
}

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// An empty address is skipped, so a button without one only clicks.
void Open(const std::string& url) {
  if (!url.empty()) Application::OpenURL(url);
}
}  // namespace

// Clears a pause left by the previous scene.
void Main_Menu::Awake() { Time::SetTimeScale(1); }

// With no clip name, or no audio source on this object, the handler carries on in silence.
void Main_Menu::PlayButtonSound() {
  if (buttonSound.empty()) return;
  if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(buttonSound);
}

void Main_Menu::Play() {
  PlayButtonSound();
  // Called by name, so the string has to match the one Bind registers for LoadSelection.
  Invoke("LoadSelection", 0);
}

void Main_Menu::LoadSelection() { SceneManager::LoadScene(scene_id::SelectionName); }

void Main_Menu::FeedBack() {
  PlayButtonSound();
  Open(feedbackUrl);
}

void Main_Menu::moreapps() {
  PlayButtonSound();
  Open(moreAppsUrl);
}

void Main_Menu::privacy() {
  PlayButtonSound();
  Open(privacyPolicyUrl);
}

void Main_Menu::settings() {
  PlayButtonSound();
  Show(settingpannel, true);
}

void Main_Menu::Back() {
  PlayButtonSound();
  Show(settingpannel, false);
}

void Main_Menu::Exit() {
  PlayButtonSound();
  Show(dialogexit, true);
}

void Main_Menu::ButtonNo() {
  PlayButtonSound();
  Show(dialogexit, false);
}

void Main_Menu::ButtonYes() {
  PlayButtonSound();
  Application::Quit();
}
