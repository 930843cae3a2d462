/*
 * Passes level events and button taps on to the current Game_Dialog and adds the click, time scale
 * and countdown flag where a tap needs them. The dialog is looked up through its static on each
 * call, so without one the dialog part is skipped and the rest still runs. Delayed results come
 * back through Invoke to OnFail and OnSuccess, and the dialog's diaCalled flag then drops a second
 * result.
 */
#include "shell/game_manager.h"

#include "platform/audio/audio.h"
#include "shell/game_dialog.h"
#include "shell/scene_ids.h"

void Game_Manager::Bind(MethodTable<Game_Manager>& m) {
  m.Add("StartGame", &Game_Manager::StartGame);
  m.Add("OnFailAfter", &Game_Manager::OnFailAfter);
  m.Add("OnFail", &Game_Manager::OnFail);
  m.Add("OnSuccess", &Game_Manager::OnSuccess);
  m.Add("OnSuccessAfter", &Game_Manager::OnSuccessAfter);
  m.Add("OnTapPause", &Game_Manager::OnTapPause);
  m.Add("OnTapResume", &Game_Manager::OnTapResume);
  m.Add("OnTapRestart", &Game_Manager::OnTapRestart);
  m.Add("OnTapMain", &Game_Manager::OnTapMain);
  m.Add("OnTapNext", &Game_Manager::OnTapNext);
}

namespace {
// The first get reads the run static and the second takes the plain pointer out of the Ref, so
// callers test it for null.
Game_Dialog* Dialog() { return Game_Dialog::instance.get().get(); }
void SetCountdownPaused(bool paused) {
  peer::SetStatic(links::isGamePaused, paused);
}
}  // namespace

void Game_Manager::Awake() { instance = Ref(this); }

void Game_Manager::StartGame() {
  if (buttonSound)
    if (auto* source = GetComponent<AudioSource>()) source->PlayOneShot(buttonSound);
  Time::SetTimeScale(1);
  if (auto* d = Dialog()) d->ShowUI();
  SetCountdownPaused(false);
}

void Game_Manager::OnFailAfter(float t) { Invoke("OnFail", t); }

void Game_Manager::OnFail() {
  if (auto* d = Dialog()) d->Dia_Failed();
}

void Game_Manager::OnSuccess() {
  if (auto* d = Dialog()) d->Dia_Success();
}

void Game_Manager::OnSuccessAfter() {
  if (auto* d = Dialog())
    if (d->PauseBtn) d->PauseBtn->SetActive(false);
  // The level is won: the countdown waits with the panel.
  SetCountdownPaused(true);
  // Waits 5 seconds and then runs this object's OnSuccess. The dialog's own OnSuccessAfter is a
  // separate route that waits 8 and turns the camera off meanwhile.
  Invoke("OnSuccess", 5.0f);
}

void Game_Manager::OnTapPause() {
  if (auto* d = Dialog()) {
    d->ClearUI();
    d->Dia_Paused();
  }
}

void Game_Manager::OnTapResume() {
  Time::SetTimeScale(1);
  if (auto* d = Dialog()) d->Dia_Resume();
}

void Game_Manager::OnTapRestart() {
  Time::SetTimeScale(1);
  if (auto* d = Dialog()) d->Btn_Restart();
  SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

void Game_Manager::OnTapMain() {
  if (auto* d = Dialog()) d->Btn_Main();
  SceneManager::LoadScene(scene_id::MainMenuName);
}

void Game_Manager::OnTapNext() {
  if (auto* d = Dialog()) d->Btn_Next();
  Time::SetTimeScale(1);
}
