/*
 * Plays a chain of timed steps in which each step schedules the next by name, from the fade in
 * Awake to the request for the splash scene. With the default times the steps come 5, 6 and 9
 * seconds after Awake. Agreeing on the consent panel stores the choice and restarts the chain at
 * the company logo after a delay of its own. The chain can thus run more than once, and
 * splashRequested_ keeps the scene request to one.
 */
#include "shell/start_image_controller.h"

#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

// The step names given to Invoke must match the strings registered here.
void StartImagecontroller::Bind(MethodTable<StartImagecontroller>& m) {
  m.Add("CompanyLogo", &StartImagecontroller::CompanyLogo);
  m.Add("GameLogo", &StartImagecontroller::GameLogo);
  m.Add("LoadSplash", &StartImagecontroller::LoadSplash);
  m.Add("AgreeBtn", &StartImagecontroller::AgreeBtn);
  m.Add("PrivacyBtn", &StartImagecontroller::PrivacyBtn);
  m.Field("startimage", &StartImagecontroller::startimage);
  m.Field("PrivacyObj", &StartImagecontroller::PrivacyObj);
  m.Field("gameLogo", &StartImagecontroller::gameLogo);
  m.Field("GameImg", &StartImagecontroller::GameImg);
  m.Field("privacyPolicyUrl", &StartImagecontroller::privacyPolicyUrl);
  m.Field("companyLogoSeconds", &StartImagecontroller::companyLogoSeconds);
  m.Field("gameLogoDelaySeconds", &StartImagecontroller::gameLogoDelaySeconds);
  m.Field("gameLogoSeconds", &StartImagecontroller::gameLogoSeconds);
  m.Field("consentDelaySeconds", &StartImagecontroller::consentDelaySeconds);
}

// Without an image or an animator this does nothing, so the timeline still reaches the splash.
void StartImagecontroller::Fire(const char* trigger) {
  if (!startimage) return;
  if (auto* animator = startimage->GetComponent<Animator>()) animator->SetTrigger(trigger);
}

void StartImagecontroller::Awake() {
  // Quiet until the remote-configuration handler turns the log on again.
  Debug::SetLogEnabled(false);
  if (PrivacyObj) PrivacyObj->SetActive(false);
  if (startimage) startimage->SetActive(true);
  Fire("fadeout");
  Invoke("CompanyLogo", companyLogoSeconds);
}

void StartImagecontroller::CompanyLogo() {
  Fire("fadein");
  Invoke("GameLogo", gameLogoDelaySeconds);
}

void StartImagecontroller::GameLogo() {
  if (startimage) {
    if (auto* image = startimage->GetComponent<Image>()) image->sprite = GameImg;
  }
  if (gameLogo) gameLogo->SetActive(true);
  Fire("fadeout");
  Invoke("LoadSplash", gameLogoSeconds);
}

void StartImagecontroller::LoadSplash() {
  Fire("fadein");
  // One splash per start, however the timeline was restarted.
  if (splashRequested_) return;
  splashRequested_ = true;
  SceneManager::LoadSceneAsync(scene_id::Splash);
}

void StartImagecontroller::AgreeBtn() {
  Prefs::SetInt(keys::GDPRConsentAd, 1);
  if (PrivacyObj) PrivacyObj->SetActive(false);
  if (startimage) startimage->SetActive(true);
  Fire("fadeout");
  // Agreeing overwrites the stored volume with 0.5, whatever it was.
  Prefs::SetFloat(keys::Volume, 0.5f);
  // The logos start over from here; a step still pending would play them twice.
  CancelInvoke();
  // Scheduled after the cancel, which would otherwise drop this call as well.
  Invoke("CompanyLogo", consentDelaySeconds);
}

void StartImagecontroller::PrivacyBtn() {
  if (!privacyPolicyUrl.empty()) Application::OpenURL(privacyPolicyUrl);
}
