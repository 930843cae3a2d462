#pragma once
// The start screen: company logo, game logo, then the splash; and the consent panel.
#include <string>

#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class StartImagecontroller : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> startimage;  // the logo image; its animator has "fadein" and "fadeout"
  Ref<GameObject> PrivacyObj;  // the consent panel
  Ref<GameObject> gameLogo;
  std::string GameImg;  // sprite of the game logo
  std::string privacyPolicyUrl;
  float companyLogoSeconds = 5;    // creation to the company-logo step
  float gameLogoDelaySeconds = 1;  // company-logo step to the game-logo step
  float gameLogoSeconds = 3;       // game-logo step to the last step
  float consentDelaySeconds = 3;   // agree button to the company-logo step

  static void Bind(MethodTable<StartImagecontroller>& m);

  void Awake() override;

  // The timeline, called by name.
  void CompanyLogo();
  void GameLogo();
  void LoadSplash();

  // The consent panel's buttons.
  void AgreeBtn();
  void PrivacyBtn();

 private:
  void Fire(const char* trigger);
  bool splashRequested_ = false;
};
