/*
 * Leads each ring scene from loading to the moment the opponent may fight. Awake tells a new match
 * from a running one by the knock-out counters, and Start picks the opponent and places a display
 * copy of it. Delayed calls then darken and reveal the copy, and StartGame opens the HUD and round
 * banner before EnemyAIActive releases the opponent and the touch controls. The opponent's index
 * is static, so it carries over when the scene is reloaded between rounds.
 */
#include "fight/ui_finder.h"

#include "fight/beu_panels_manager.h"
#include "fight/ui_hud_health_bar.h"
#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/enemy_wave_system.h"
#include "platform/kits/combat/ui_manager.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void ShowMenuRoot(int i, bool on) {
  if (!UIManager::instance) return;
  if (GameObject* root = UIManager::instance->MenuRoot(i)) root->SetActive(on);
}
GameObject* EnemyAt(int i) {
  if (!EnemyWaveSystem::instance) return nullptr;
  auto& list = EnemyWaveSystem::instance->enemyList;
  // An index outside the list gives null, which callers treat as no opponent.
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}
void SetColors(std::vector<MaterialPtr>& mats, Color c) {
  // Only the first two materials are tinted; further ones keep their colour.
  for (size_t i = 0; i < mats.size() && i < 2; ++i)
    if (mats[i]) mats[i]->color = c;
}
}  // namespace

void UIFinder::Bind(MethodTable<UIFinder>& m) {
  m.Add("delayenemy", &UIFinder::delayenemy);
  m.Add("EnemyAnim", &UIFinder::EnemyAnim);
  m.Add("StartGame", &UIFinder::StartGame);
  m.Add("EnemyAIActive", &UIFinder::EnemyAIActive);
  m.Field("UICanvas", &UIFinder::UICanvas);
  m.Field("startbtn", &UIFinder::startbtn);
  m.Field("matchMakingPanel", &UIFinder::matchMakingPanel);
  m.Field("anim", &UIFinder::anim);
  m.Field("skipMatchMaking", &UIFinder::skipMatchMaking);
}

GameObject* UIFinder::FindHudCanvas() {
  GameObject* ui = GameObject::Find("UI(Clone)");
  if (!ui) return nullptr;
  Transform* canvas = ui->transform().Find("Canvas");
  return canvas ? &canvas->gameObject() : nullptr;
}

void UIFinder::Awake() {
  instance = Ref(this);
  int enemy = 0, player = 0;
  if (UIHUDHealthBar* bar = UIHUDHealthBar::instance.get().get()) {
    enemy = bar->RoundcounterEnemy;
    player = bar->RoundcounterPlayer;
  }
  // Two knock-outs decide a match, so a 1 on either side means it is under way: 1-0, 0-1 and 1-1
  // skip matchmaking, 0-0 shows it.
  matchRunning_ = enemy == 1 || player == 1 || skipMatchMaking;
  if (matchRunning_) {
    Debug::LogError("index---" + std::to_string(index.get()));
    if (GameObject* e = EnemyAt(index)) e->SetActive(true);
  } else {
    Show(matchMakingPanel, true);
  }
  if (BEU_PanelsManager::instance) Show(BEU_PanelsManager::instance->touchScreen, false);
  if (UIManager::instance) {
    Show(UIManager::instance->playerHealthBar, false);
    Show(UIManager::instance->enemyHealthBar, false);
  }
  // The delay lets Start create the copy and fill mymat before delayenemy tints it.
  Invoke("delayenemy", 0.5f);
}

void UIFinder::Start() {
  // isGameOver never clears, so every load draws only while no opponent has been drawn.
  if (isGameOver && !isFirstRound && EnemyWaveSystem::instance) {
    int count = static_cast<int>(EnemyWaveSystem::instance->enemyList.size());
    if (count > 0) index = Random::Range(0, count);
    // Set after the draw so that later rounds keep the same opponent.
    isFirstRound = true;
  }
  id = index.get();
  Debug::Log("Opponent" + std::to_string(index.get()));
  GameObject* original = EnemyAt(index);
  // The copy is made from the prefab, not from the scene's enemy, which is left for the fight
  // itself.
  if (!original || !original->prefab()) return;
  GameObject& copy = Instantiate(original->prefab(), transform().position(), Quaternion());
  copy.name = original->name + "(Clone)";
  // The showcase only stands there: it is not part of the fight.
  if (auto* ai = copy.GetComponent<EnemyAI>()) ai->set_enabled(false);
  // Without the enemy tag, the health bars do not take the copy for the real opponent.
  copy.tag = "Untagged";
  copy.SetActive(true);
  Opponent = Ref(&copy);
  mymat.clear();
  for (Renderer* r : copy.GetComponentsInChildren<Renderer>()) {
    // Each renderer gets its own material, so blackening the copy does not darken other objects
    // that share the original.
    auto own = std::make_shared<Material>(r->material());
    r->SetSharedMaterial(own);
    mymat.push_back(own);
  }
}

void UIFinder::delayenemy() {
  // Black turns the copy into a silhouette until EnemyAnim sets it back to white 3 s later.
  SetColors(mymat, Color(0, 0, 0, 1));
  UICanvas = Ref<GameObject>(FindHudCanvas());
  Show(UICanvas, false);
  Invoke("EnemyAnim", 3.0f);
  // Must follow the hiding of the canvas, because StartGame shows it again.
  if (matchRunning_) StartGame();
  if (EnemyAI::instance) EnemyAI::instance->StopActions();
}

void UIFinder::EnemyAnim() {
  SetColors(mymat, Color(1, 1, 1, 1));
  if (anim) anim->set_enabled(false);
  if (EnemyWaveSystem::instance) {
    auto& portraits = EnemyWaveSystem::instance->enemyPortraits;
    // All portraits go off first, so just the drawn opponent's remains.
    for (auto& p : portraits) Show(p, false);
    int i = index;
    if (i >= 0 && i < static_cast<int>(portraits.size())) Show(portraits[i], true);
  }
  Show(startbtn, true);
}

void UIFinder::StartGame() {
  if (BEU_PanelsManager::instance) Show(BEU_PanelsManager::instance->touchScreen, false);
  // Looked up again in case delayenemy found no canvas.
  if (!UICanvas) UICanvas = Ref<GameObject>(FindHudCanvas());
  Show(UICanvas, true);
  if (UIManager::instance && UIManager::instance->UI_fader && UIManager::instance->UI_fader->image)
    UIManager::instance->UI_fader->image->set_enabled(false);
  Debug::LogError("uihide");
  if (UIHUDHealthBar::instance) UIHUDHealthBar::instance->RoundText();
  // Matches the banners started by RoundText: 2 s for the round and 2 s for the fight sign, so
  // control returns as the sign disappears.
  Invoke("EnemyAIActive", 4.0f);
  if (UIManager::instance) {
    Show(UIManager::instance->playerHealthBar, true);
    Show(UIManager::instance->enemyHealthBar, true);
  }
  ShowMenuRoot(5, false);
}

void UIFinder::EnemyAIActive() {
  // The opponent first: its AI is the current one once it is out.
  if (GameObject* e = EnemyAt(index)) e->SetActive(true);
  // Enabled only after the opponent is active, so the flag reaches that opponent's AI.
  if (EnemyAI::instance) EnemyAI::instance->enableAI = true;
  if (BEU_PanelsManager::instance) Show(BEU_PanelsManager::instance->touchScreen, true);
  ShowMenuRoot(5, true);
  Debug::LogError("uishow");
}
