#pragma once
// The selection scene as the game builds it, with marker scenes for where its buttons lead.
#include <string>

#include "hero/hero_look.h"
#include "hero/selection_controller.h"
#include "platform/ui/ui.h"
#include "scenes/scene_builders.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"
#include "tests/monetization/ads_fixture.h"

class HeroTest : public AdsTest {
 protected:
  HeroTest() {
    // App-open ads would take the simulated user's attention from the videos under test.
    sim().SetFill(AdNetwork::Admob, AdFormat::AppOpen, false);
    AddSceneList();
  }

  void AddSceneList() {
    for (auto [index, name] : {std::pair{3, "LevelSelection"}, {5, "CareerCity"}, {8, "01_Game"}}) {
      rt().buildList().Add(
          index, name, [](Runtime& r) { r.CreateObject("Marker"); }, 3);
    }
    rt().buildList().Add(6, "Selection", scenes::BuildSelectionScene, 3);
  }

  // Opens the hero screen for a mode (CareerSelection and CareerMode) and plays its first frame.
  SelectionController& OpenHeroScreen(int mode = 1) {
    Prefs::SetInt(keys::CareerSelection, mode);
    Prefs::SetInt(keys::CareerMode, mode);
    rt().LoadSceneNow(6);
    StepFrames(1);
    if (!Screen())
      for (auto& l : LogLines()) ADD_FAILURE() << l.text;
    return *Screen();
  }
  SelectionController* Screen() { return FindObjectOfType<SelectionController>(); }

  std::string Skin() { return hero_look::TextureOf(Screen()->PlayerMesh); }
  std::string PriceText() { return Screen()->playerTexturesPrizeText->text; }
  bool Active(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  bool Active(const std::vector<Ref<GameObject>>& list, int i) { return Active(list[i]); }
  int ActiveScene() { return rt().activeScene().buildIndex; }
};
