#pragma once
// A simpler main menu controller: Play straight to the selection scene, links opened
// without a connection test, settings and exit panels.
#include <string>

#include "platform/engine/engine.h"

class AudioSource;

class Main_Menu : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> dialogexit;
  Ref<GameObject> settingpannel;
  std::string buttonSound;  // clip played once through the object's audio source
  std::string feedbackUrl;
  std::string moreAppsUrl;  // a store search for the publisher's apps
  std::string privacyPolicyUrl;

  static void Bind(MethodTable<Main_Menu>& m);

  void Awake() override;

  void Play();
  void FeedBack();
  void moreapps();
  void privacy();
  void settings();
  void Back();
  void Exit();
  void ButtonNo();
  void ButtonYes();
  // The delayed call behind Play.
  void LoadSelection();

 private:
  void PlayButtonSound();
};
