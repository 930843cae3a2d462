#pragma once
// Ad pacing around the city: the idle-ad countdown (an ad break after a remote number of
// seconds of uninterrupted play, with a badge for its last seconds), a self-closing panel
// with a fill bar, and the cross-promotion button.
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class commercialAdDelay : public Behaviour {
 public:
  static inline RunStatic<Ref<commercialAdDelay>> instance{"commercialAdDelay.instance"};
  // True suspends the countdown; other parts of the game set and clear it.
  static inline RunStatic<bool> disableTimer{"commercialAdDelay.disableTimer", false};

  // Scene data.
  Ref<Text> showTime;  // its parent is the badge
  Ref<GameObject> adsDelaypanel;
  Ref<GameObject> adsPanel;
  Ref<GameObject> Control;

  // Working state.
  float timer = 40;

  static void Bind(MethodTable<commercialAdDelay>& m);

  void Awake() override;
  void Start() override;
  void Update() override;
  void resumeGame();
  void cross();

 private:
  void Badge(bool on);
};

class panelDelay : public Behaviour {
 public:
  // Scene data.
  Ref<Image> Bar;
  float TimeDelay = 2;
  // Working state.
  bool check = false;

  static void Bind(MethodTable<panelDelay>& m);
  void OnEnable() override;
  void Update() override;
};

class ad_banner_switch : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> InernetConnectionFail;
  Ref<::AudioSource> AudioSource;
  std::string storePrefix;  // the store's product-page link, ending in "asin="

  // Working state.
  bool checkonce = true;
  bool isInternetAvailable = false;

  static void Bind(MethodTable<ad_banner_switch>& m);
  void read_strings(std::string url);
  bool IsInternetConnection();
  void closepanel();
};
