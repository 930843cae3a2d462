#pragma once
// The persistent fight menus outlive the scene whose panel controller their buttons work
// through; this relay on the menus passes each press to the controller of the fight scene
// that is loaded now.
#include <string>

#include "platform/engine/engine.h"

class FightMenuButtons : public Behaviour {
 public:
  static void Bind(MethodTable<FightMenuButtons>& m);

  void Pause() { Pass("Pause"); }
  void Resume() { Pass("Resume"); }
  void Next() { Pass("Next"); }
  void Restart() { Pass("Restart"); }
  void Home() { Pass("Home"); }
  void WatchAd2xReward() { Pass("WatchAd2xReward"); }
  void WatchAdRewardClaim() { Pass("WatchAdRewardClaim"); }

 private:
  void Pass(const std::string& method);
};
