#pragma once
// A level success panel's random hero reward: one skin or mask offered each time the panel
// shows, claimed with the panel's reward button, owned at once and made the current choice.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "shell/mode_links.h"

class Text;

class rewardSuperhero : public Behaviour {
 public:
  static inline RunStatic<Ref<rewardSuperhero>> instance{"rewardSuperhero.instance"};

  static constexpr int kSkin = 0, kMask = 1;

  // ---- Scene data ----
  MaterialPtr PlayerMat;                    // the preview hero's body material
  std::vector<std::string> PlayerTextures;  // skins, index = skin number
  std::vector<Ref<GameObject>> masks;       // masks on the preview hero
  std::vector<Ref<GameObject>> skinImage;   // icon per skin
  std::vector<Ref<GameObject>> masksImage;  // icon per mask
  Ref<Text> rewardTitle;

  // ---- Working state ----
  int randomReward = kSkin;
  int randomIndex = 0;

  static void Bind(MethodTable<rewardSuperhero>& m);

  void Awake() override;
  void OnEnable() override;

  // Draws the offer; owned items are not excluded.
  void DrawOffer();
  // The claim on the career success panel.
  void giveReward();
  // The claim on the fight success panels.
  void BEUgiveReward();
  // Owns the offered item and makes it the hero's current choice.
  void Grant();

 private:
  void Claim(const links::Controller& controller, const links::Member& success,
             const links::Member& reward);
};
