// The fight modes' rules on the real fight scene: waves per level and their exchanges, the
// skin-progress fill, the claim and its cap, the claim button's timing, the last level's
// Next, and the ring's rounds.
#include <gtest/gtest.h>

#include "fight/beu_panels_manager.h"
#include "fight/beu_wave_system.h"
#include "fight/ui_finder.h"
#include "fight/ui_hud_health_bar.h"
#include "hero/selection_controller.h"
#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/player_combat.h"
#include "platform/kits/combat/ui_manager.h"
#include "scenes/fight_content.h"
#include "scenes/game_setup.h"
#include "scenes/scene_builders.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "tests/support/runtime_fixture.h"
#include "world/camera_follow.h"

namespace {

// Runs the real scenes with a chosen mode and level. Call Open first: the accessors dereference
// singletons that exist only once a fight scene is loaded.
class FightTest : public RuntimeTest {
 protected:
  FightTest() {
    scenes::InstallPlatformServices(rt());
    scenes::RegisterBuildList(rt());
  }
  // Drops the runtime here, while the derived fixture is still alive, instead of leaving it to the
  // base class destructor.
  ~FightTest() override { runtime_.reset(); }

  // The preferences and the selected level are written before the load, because the scene sets
  // itself up from them. LevelUnlocked becomes the level played, at least 1, so a test that needs
  // another value must set it after Open. The one frame stepped lets the new scene's objects
  // start.
  void Open(int mode, int level, int scene = scene_id::FightScene) {
    Prefs::SetInt(keys::CareerSelection, mode);
    Prefs::SetInt(keys::LevelUnlocked, std::max(level, 1));
    BEU_Mission_Selection::levelSelected = level;
    rt().LoadSceneNow(scene);
    StepFrames(1);
  }
  // An unchecked cast: it holds only while the loaded scene's wave system is a BEU_WaveSystem.
  BEU_WaveSystem& Waves() { return static_cast<BEU_WaveSystem&>(*EnemyWaveSystem::instance.get()); }
  BEU_PanelsManager& Panels() { return *BEU_PanelsManager::instance.get(); }
  // Kills the current wave with 1 << 20 (1,048,576) damage each, far above any health used here.
  // The loop walks a copy of the list, since a death may change the original, and skips references
  // that are already gone.
  void ClearWave() {
    auto& list = Waves().EnemyWaves[Waves().currentWave].EnemyList;
    for (auto& e : std::vector<Ref<GameObject>>(list))
      if (e) e->GetComponent<HealthSystem>()->SubstractHealth(1 << 20);
  }
  // False for an empty reference and for an object hidden through its parent, so a false result
  // does not tell which of these it was.
  bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

constexpr int kBeu = mode::careerSelection::BeatEmUp;
constexpr int kRing = mode::careerSelection::RingFight;

TEST_F(FightTest, ALevelEndsWhenItsLastWaveIsCleared) {
  struct Case {
    int level, waves;
  } cases[] = {{1, 2}, {5, 3}, {26, 9}, {30, 9}};
  for (auto [level, waves] : cases) {
    SCOPED_TRACE(level);
    Open(kBeu, level);
    // No frame is stepped between waves, so currentWave has to advance as the last enemy dies.
    // Otherwise the next ClearWave would hit the same wave again.
    for (int w = 0; w < waves - 1; ++w) ClearWave();
    EXPECT_FALSE(Waves().levelCompleteStarted);
    EXPECT_EQ(Waves().currentWave, waves - 1);
    ClearWave();
    EXPECT_TRUE(Waves().levelCompleteStarted);
  }
}

TEST_F(FightTest, LevelsExchangeWavesBeforeTheyStart) {
  std::vector<EnemyWave> waves(20);
  for (int i = 0; i < 20; ++i) waves[i].name = std::to_string(i);
  const BEU_Levels& levels = FightContentService::Get().levels;
  // Takes the waves by value, so each level's exchanges start from the untouched order 0 to 19 and
  // the calls do not add up. Only the first five places are returned.
  auto order = [&](int level, std::vector<EnemyWave> w) {
    levels.Exchange(level, w);
    std::string out;
    for (int i = 0; i < 5; ++i) out += w[i].name + (i < 4 ? "," : "");
    return out;
  };
  EXPECT_EQ(order(1, waves), "13,14,2,3,4");
  EXPECT_EQ(order(2, waves), "15,16,2,3,4");
  // Exchanges run in order: the first puts 9 in place 0, the second swaps that 9 with 17, so place
  // 0 ends with 17.
  EXPECT_EQ(order(5, waves), "17,18,2,3,4");  // 0 with 9, then 0 with 17
  EXPECT_EQ(order(6, waves), "0,1,11,12,4");
  EXPECT_EQ(order(7, waves), "0,1,2,3,4");
  // The stage stays: each place keeps its stretch.
  waves[0].areaMinX = -8;
  // This time the list itself is exchanged. Place 0 receives the name of wave 13 but keeps its own
  // limit of -8, not 200.
  waves[13].areaMinX = 200;
  levels.Exchange(1, waves);
  EXPECT_EQ(waves[0].areaMinX, -8);
  EXPECT_EQ(waves[0].name, "13");
}

TEST_F(FightTest, SkinFillPreparesTheNextSkinAndAwardsItAtMilestones) {
  Open(kBeu, 1);
  // The skin shown is the stored one plus one, as in 4 to 5. A stored 10 wraps round to 0, and 11
  // shows nothing. An empty trigger marks a level past the last, where the image lights up but the
  // sprite and animation are not checked.
  struct Case {
    int level, stored;
    int filled;  // the skin shown; -1 none
    bool awarded;
    const char* trigger;
  } cases[] = {
      {1, 0, 1, false, "Fill1"},   {3, 0, 1, true, "Fill3"},  {23, 4, 5, true, "Fill2"},
      {24, 4, 5, false, "Fill3"},  {12, 10, 0, false, "Fill4"}, {31, 2, 3, false, ""},
      {6, 11, -1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    BEU_PanelsManager& p = Panels();
    // The scene is opened once for all cases, so whatever the last case left behind (the award
    // flag, lit images, set triggers) is cleared by hand.
    p.rewardSuccess = false;
    for (auto& img : p.capeImages) img->SetActive(false);
    for (auto& a : p.cape_fillAnim) a->ResetTrigger(c.trigger[0] ? c.trigger : "Fill1");
    SelectionController::checkCurrentSelectedSkin = 7;
    // The progress is stored under the selected skin, 7, while an award is stored under the new
    // skin's own key. Writing both the selection and its progress again for each case keeps an
    // earlier award from leaking in.
    Prefs::SetInt(keys::Players(7), c.stored);
    BEU_Mission_Selection::levelSelected = c.level;
    p.CheckTextureForFill();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(p.capeImages[i]->activeSelf(), i == c.filled) << i;
    EXPECT_EQ(p.rewardSuccess, c.awarded);
    if (c.awarded) {
      EXPECT_EQ(SelectionController::checkPlayerSkinCost.get(), c.filled);
      EXPECT_EQ(Prefs::GetInt(keys::Players(c.filled)), c.filled);
    }
    if (c.filled >= 0 && c.trigger[0]) {
      EXPECT_EQ(p.textureFilling->sprite, "SkinSprite" + std::to_string(c.filled));
      EXPECT_TRUE(p.capeFillTemp == p.cape_fillAnim[c.filled]);
    }
  }
  EXPECT_TRUE(LogContains("Case10"));
}

TEST_F(FightTest, ClaimButtonWaitsLongerWhenASkinIsAwarded) {
  // Level 2 awards nothing and level 3 is a milestone, so the two take the short and the long path
  // to the claim button.
  for (int level : {2, 3}) {
    SCOPED_TRACE(level);
    Open(kBeu, level);
    // Slow motion would stretch the times measured below.
    Waves().slowMotionOnFinish = false;
    ClearWave();
    ClearWave();
    StepSeconds(1.25 + 0.05);  // 0.75 s, then the fade's 0.5 s
    ASSERT_TRUE(Shown(Panels().PlayerTextureFillPanel));
    // Brackets the wait: 8.2 s after the last kill the button is still hidden, and by 8.4 s level
    // 2 shows it.
    StepSeconds(6.9);
    EXPECT_FALSE(Shown(Panels().claimBtn));
    StepSeconds(0.2);
    if (level == 2) {
      EXPECT_TRUE(Shown(Panels().claimBtn));
      continue;
    }
    EXPECT_FALSE(Shown(Panels().claimBtn));
    // On level 3 the awarded skin is presented first: by 10.9 s the fill panel has given way to
    // the success camera, and the button comes between 12.7 s and 13.0 s.
    StepSeconds(2.5);
    EXPECT_FALSE(Shown(Panels().PlayerTextureFillPanel));
    EXPECT_FALSE(Shown(Waves().levelPlayer));
    EXPECT_TRUE(Shown(Waves().successCamera));
    StepSeconds(1.8);
    EXPECT_FALSE(Shown(Panels().claimBtn));
    StepSeconds(0.3);
    EXPECT_TRUE(Shown(Panels().claimBtn));
    EXPECT_FALSE(Panels().rewardSuccess);
  }
}

TEST_F(FightTest, ClaimRaisesTheLevelButNeverPastThirty) {
  struct Case {
    // Claiming adds one to the stored unlock, whatever level was played: level 3 with 12 unlocked
    // gives 13, not 4. At 30 the value stays put.
    int level, unlocked, after;
  } cases[] = {{1, 1, 2}, {5, 30, 30}, {3, 12, 13}, {29, 29, 30}};
  for (auto [level, unlocked, after] : cases) {
    SCOPED_TRACE(level);
    Open(kBeu, level);
    // Open has just stored the played level here, so the case's own value must be written after
    // it.
    Prefs::SetInt(keys::LevelUnlocked, unlocked);
    Panels().ClaimSkin();
    EXPECT_EQ(Prefs::GetInt(keys::LevelUnlocked), after);
    EXPECT_TRUE(UIManager::instance->IsShown("LevelComplete"));
    int total = Panels().totalRewarded_Coins;
    EXPECT_EQ(total, Panels().levelProgress_Coins + Panels().power_Coins + Panels().rewarded_Coins);
    EXPECT_GE(total, 120);
    EXPECT_LE(total, 960);
    EXPECT_EQ(Prefs::GetInt(keys::Coins), 0);  // paid by the 2x button, not here
  }
}

TEST_F(FightTest, NextOnTheLastLevelOpensTheOtherModes) {
  Open(kBeu, 30);
  Panels().Next();
  EXPECT_EQ(Prefs::GetInt(keys::ModeUnlocked), 1);
  EXPECT_EQ(BEU_Mission_Selection::levelSelected.get(), 31);
  EXPECT_TRUE(BEU_PanelsManager::isNotGameplay.get());
  // Next changes the preferences at once but the scene only after a delay, so the checks above
  // need no stepping and this one does.
  StepSeconds(2);
  EXPECT_EQ(rt().activeScene().buildIndex, scene_id::LevelSelection);
  // The mode screen clears the persistent fight menus.
  StepFrames(2);
  EXPECT_EQ(GameObject::Find("UI(Clone)"), nullptr);
}

TEST_F(FightTest, OneKnockOutEachGoesToRoundThreeAgainstTheSameOpponent) {
  Open(kRing, 1);
  // The opponent's index outlives the scene, which is how the next round finds the same one.
  int drawn = UIFinder::index;
  // Sets the score to 1-1 without playing two rounds. Each counter holds that side's own falls,
  // and hidden bars are included so that no bar disagrees.
  for (UIHUDHealthBar* bar : FindObjectsOfType<UIHUDHealthBar>(true)) {
    bar->RoundcounterEnemy = 1;
    bar->RoundcounterPlayer = 1;
  }
  rt().LoadSceneNow(scene_id::FightScene);
  StepFrames(1);
  EXPECT_EQ(UIFinder::index.get(), drawn);
  // Match-making belongs to a new match; a reload in the middle of one goes straight to the round.
  EXPECT_FALSE(Shown(UIFinder::instance->matchMakingPanel));
  StepSeconds(0.6);
  EXPECT_TRUE(LogContains("1-1"));
  EXPECT_TRUE(GameObject::Find("Round3Banner") != nullptr);
  StepSeconds(4.1);
  ASSERT_TRUE(EnemyAI::instance);
  EXPECT_TRUE(EnemyAI::instance->enableAI);
  EXPECT_EQ(EnemyAI::instance->gameObject().name, Waves().enemyList[drawn]->name);
  // The opponent falls: 2-1 decides the match for the hero.
  EnemyAI::instance->health->SubstractHealth(1 << 20);
  StepSeconds(4.5);  // the knock-out plays in slow motion
  EXPECT_TRUE(UIManager::instance->IsShown("LevelComplete"));
  // A decided match clears the count, so the next one does not start with a fall already scored.
  EXPECT_EQ(UIHUDHealthBar::instance->RoundcounterEnemy, 0);
}

TEST_F(FightTest, TheHerosKnockOutsLoseTheMatch) {
  Open(kRing, 1);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // A new match waits for the start button; the next round starts by itself.
    StepSeconds(round == 0 ? 3.6 : 0.7);
    // Only the first round needs StartGame. The second follows a reload with the score at one
    // fall, and waiting for the button there would find none.
    if (round == 0) {
      EXPECT_TRUE(Shown(UIFinder::instance->startbtn));
      UIFinder::instance->StartGame();
    }
    StepSeconds(4.1);
    PlayerCombat::instance->health->SubstractHealth(1 << 20);
    // Long enough for the fall to be counted but short of the reload, so the counter is read from
    // the same scene. After the second fall the same wait must bring up the game over screen.
    StepSeconds(3.2);
    if (round == 0) {
      EXPECT_EQ(UIHUDHealthBar::instance->RoundcounterPlayer, 1);
      StepSeconds(0.5);  // the reload
    }
  }
  EXPECT_TRUE(UIManager::instance->IsShown("GameOver"));
  EXPECT_FALSE(UIManager::instance->IsShown("LevelComplete"));
  EXPECT_TRUE(LogContains("lose"));
}

}  // namespace

namespace {
TEST_F(FightTest, TheCameraStopsAtTheFarEndOfTheAreaBeingFought) {
  Open(kBeu, 4);
  auto* camera = FindObjectOfType<CameraFollow>();
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->UseWaveAreaCollider);
  EXPECT_EQ(camera->CurrentAreaCollider->gameObject().name, "WaveArea1");
  ClearWave();
  EXPECT_EQ(camera->CurrentAreaCollider->gameObject().name, "WaveArea2");
  // However far the hero walks on, the view waits at the second area's far end.
  PlayerCombat::instance->transform().SetPosition({-200, 0, 0});
  StepSeconds(3);
  // The hero advances towards negative x, so the smallest x of an area is its far end. Index 1 is
  // the second wave, the one now being fought.
  float farEnd = Waves().EnemyWaves[1].areaMinX;
  EXPECT_NEAR(camera->transform().position().x, farEnd + camera->AreaColliderViewOffset, 0.01f);
}
}  // namespace

#include "fight/opponent_spawn_point.h"
#include "fight/ring_panels_manager.h"

namespace {

TEST_F(FightTest, TheRingPanelsNextAndDoubleReward) {
  Open(kRing, 30);
  Ring_PanelsManager& ring = *Ring_PanelsManager::instance.get();
  Prefs::SetInt(keys::Coins, 100);
  ring.totalRewarded_Coins = 150;
  ring.DoubleReward();
  EXPECT_EQ(ring.totalRewarded_Coins, 300);
  EXPECT_EQ(Prefs::GetInt(keys::Coins), 100);  // a figure for the panel, nothing stored
  EXPECT_TRUE(LogContains("Repeat1"));
  ring.Next();
  EXPECT_EQ(Prefs::GetInt(keys::ModeUnlocked), 1);
  EXPECT_EQ(BEU_Mission_Selection::levelSelected.get(), 31);
  StepSeconds(2);
  // Unlike the beat-em-up panel, which goes on to the level selection, the ring's Next returns to
  // the main menu.
  EXPECT_EQ(rt().activeScene().buildIndex, scene_id::MainMenu);
}

TEST_F(FightTest, TheSimplerPresentersNameTheirOpponent) {
  Open(kRing, 1);
  GameObject& spot = MakeObject("Spot");
  auto& presenter = spot.AddComponent<OpponentSpawnPoint>();
  // The lists are filled before the first frame is stepped, because the presenter draws its
  // opponent then and needs all four to choose from.
  for (int i = 0; i < 4; ++i) {
    presenter.Robot.push_back(MakePrefab("Robot" + std::to_string(i), [](GameObject&) {}));
    GameObject& img = MakeObject("Img" + std::to_string(i));
    presenter.enemyImages.push_back(Ref(&img));
  }
  GameObject& start = MakeObject("Start");
  start.SetActive(false);
  presenter.startBtn = Ref(&start);
  StepFrames(1);
  int i = OpponentSpawnPoint::index;
  // The drawn index is used below to look up the name, so a bad one has to stop the test here.
  ASSERT_GE(i, 0);
  ASSERT_LT(i, 4);
  EXPECT_EQ(UIManager::instance->enemyName->text, ring_opponents::kNames[i]);
  EXPECT_EQ(OpponentSpawnPoint::Opponent.get()->name, "Robot" + std::to_string(i) + "(Clone)");
  StepSeconds(4.6);
  EXPECT_TRUE(start.activeSelf());
  // All four images start active, so this shows that the presenter has hidden the three that were
  // not drawn.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(presenter.enemyImages[k]->activeSelf(), k == i);
  // EnemySpawn never draws: always the first opponent.
  MakeObject("Other").AddComponent<EnemySpawn>();
  StepFrames(1);
  EXPECT_EQ(UIManager::instance->enemyName->text, "Anthony");
}

}  // namespace
