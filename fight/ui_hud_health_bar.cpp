/*
 * Shows one fighter's health and, in ring mode, keeps the match score. HealthSystem events reach
 * UpdateHealth, which sets the slider and passes a health of zero to CountKnockOut; that shows the
 * score and schedules the banner and, three seconds later, Round. Round either ends the match with
 * a result menu or reloads the scene for another round. Each bar keeps its own pair of counters
 * but shares ForRound and reloadFrame, so both bars have to see every knock-out to agree on the
 * score.
 */
#include "fight/ui_hud_health_bar.h"

#include "fight/beu_panels_manager.h"
#include "fight/opponent_spawn_point.h"
#include "fight/ui_finder.h"
#include "hero/selection_controller.h"
#include "platform/kits/combat/combat_controls.h"
#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/health_system.h"
#include "platform/kits/combat/ui_manager.h"
#include "shell/profile_keys.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
bool RingMode() { return Prefs::GetInt(keys::CareerSelection) == mode::careerSelection::RingFight; }
bool Decides(int knockOuts) {
  // The match goes to whoever first knocks the other out twice: a count of 1 plays on, 2 decides,
  // and Round then clears the counters.
  return knockOuts == 2 || knockOuts == 4 || knockOuts == 6 || knockOuts == 8;
}
void HideMenuRoot(int i) {
  if (!UIManager::instance) return;
  if (GameObject* root = UIManager::instance->MenuRoot(i)) root->SetActive(false);
}
// Both bars decide each knock-out; the scene is reloaded once for them.
RunStatic<long long> reloadFrame{"UIHUDHealthBar.reloadFrame", -1};
}  // namespace

void UIHUDHealthBar::Bind(MethodTable<UIHUDHealthBar>& m) {
  m.Add("RoundText", &UIHUDHealthBar::RoundText);
  m.Add("Round", &UIHUDHealthBar::Round);
  m.Add("Reload", &UIHUDHealthBar::Reload);
  m.Add("playersuccess", &UIHUDHealthBar::playersuccess);
  m.Add("OpponentSuccess", &UIHUDHealthBar::OpponentSuccess);
  m.Add("Destroy1", &UIHUDHealthBar::Destroy1);
  m.Add("Destroy2", &UIHUDHealthBar::Destroy2);
  m.Add("WIN", &UIHUDHealthBar::WIN);
  m.Add("LOSE", &UIHUDHealthBar::LOSE);
  m.Add("HideOnDestroy", &UIHUDHealthBar::HideOnDestroy);
  m.Add("EnableMovement", &UIHUDHealthBar::EnableMovement);
  m.Add("SetPlayerPortraitAndName", &UIHUDHealthBar::SetPlayerPortraitAndName);
  m.Add("Initialize", &UIHUDHealthBar::Initialize);
  m.Field("nameField", &UIHUDHealthBar::nameField);
  m.Field("playerPortrait", &UIHUDHealthBar::playerPortrait);
  m.Field("HpSlider", &UIHUDHealthBar::HpSlider);
  m.Field("isPlayer", &UIHUDHealthBar::isPlayer);
  m.Field("Fight", &UIHUDHealthBar::Fight);
  m.Field("win", &UIHUDHealthBar::win);
  m.Field("lose", &UIHUDHealthBar::lose);
  m.Field("Rounds", &UIHUDHealthBar::Rounds);
  m.Field("Round2", &UIHUDHealthBar::Round2);
  m.Field("Round3", &UIHUDHealthBar::Round3);
  m.Field("player", &UIHUDHealthBar::player);
  m.Field("Opponent", &UIHUDHealthBar::Opponent);
  m.Field("newhealthbar", &UIHUDHealthBar::newhealthbar);
  m.Field("RoundcounterEnemy", &UIHUDHealthBar::RoundcounterEnemy);
  m.Field("RoundcounterPlayer", &UIHUDHealthBar::RoundcounterPlayer);
}

void UIHUDHealthBar::Awake() { Initialize(); }

void UIHUDHealthBar::Initialize() {
  instance = Ref(this);
  // Cleared here after each reload, while the two knock-out counters are left alone and carry the
  // score into the next round.
  ForRound = 0;
  if (!RingMode()) return;
  if (Opponent) Opponent->gameObject().SetActive(true);
  if (player) player->gameObject().SetActive(true);
  if (BEU_PanelsManager::instance) Show(BEU_PanelsManager::instance->LevelsNo, false);
  // Stands in for the enemy's slider until the first enemy health event hides it in UpdateHealth.
  Show(newhealthbar, true);
}

void UIHUDHealthBar::OnEnable() {
  // The callback holds `this`, so OnDisable has to unsubscribe; a disabled bar therefore counts no
  // knock-outs.
  subscription_ = HealthSystem::Subscribe(
      *this, [this](float fraction, GameObject* go) { UpdateHealth(fraction, go); });
}

void UIHUDHealthBar::OnDisable() { HealthSystem::Unsubscribe(subscription_); }

void UIHUDHealthBar::Start() {
  // A delayed call, not a routine: the HUD may be switched off and on before it is due.
  if (!isPlayer) Invoke("HideOnDestroy", 0.001f);
  else SetPlayerPortraitAndName();
  // On the enemy's bar this lasts only until the delayed HideOnDestroy; UpdateHealth brings the
  // slider back on the first enemy event.
  if (RingMode() && HpSlider) HpSlider->gameObject().SetActive(true);
}

void UIHUDHealthBar::UpdateHealth(float percentage, GameObject* go) {
  if (!go) return;
  if (isPlayer && go->CompareTag("Player")) {
    if (HpSlider) HpSlider->value = percentage;
  }
  if (!isPlayer && go->CompareTag("Enemy")) {
    Show(newhealthbar, false);
    if (HpSlider) {
      HpSlider->gameObject().SetActive(true);
      HpSlider->value = percentage;
    }
    if (nameField) {
      EnemyAI* enemy = go->GetComponent<EnemyAI>();
      nameField->text = enemy ? enemy->enemyName : go->name;
    }
    if (percentage == 0) Invoke("HideOnDestroy", 2.0f);
  }
  // Outside the two side checks on purpose: the hero's bar also counts the enemy's knock-outs and
  // the other way round.
  if (percentage == 0 && RingMode()) CountKnockOut(*go);
}

void UIHUDHealthBar::CountKnockOut(GameObject& go) {
  bool enemy = go.CompareTag("Enemy"), hero = go.CompareTag("Player");
  if (!enemy && !hero) return;
  if (enemy) {
    // Counts how often the enemy went down, which is the number of rounds the hero has won.
    ++RoundcounterEnemy;
    Debug::Log("EnemyRound" + std::to_string(RoundcounterEnemy));
    Debug::Log("Enemy inc" + std::to_string(RoundcounterEnemy));
  } else {
    ++RoundcounterPlayer;
    Debug::Log("playerRound" + std::to_string(RoundcounterPlayer));
    Debug::Log("player inc" + std::to_string(RoundcounterPlayer));
  }
  if (Opponent) Opponent->text = std::to_string(RoundcounterEnemy);
  if (player) player->text = std::to_string(RoundcounterPlayer);
  if (enemy && Decides(RoundcounterEnemy)) {
    Debug::Log("win");
    HideMenuRoot(3);
    Invoke("WIN", 1.0f);
  } else if (hero && Decides(RoundcounterPlayer)) {
    Debug::Log("lose");
    HideMenuRoot(3);
    Invoke("LOSE", 2.0f);
  }
  ForRound += 1;
  Debug::Log("Round" + std::to_string(ForRound.get()));
  // Runs after the win or lose banner has come up, at 1 s or 2 s, so the result menu or the reload
  // does not cut in before it.
  Invoke("Round", 3.0f);
}

void UIHUDHealthBar::RoundText() {
  Debug::LogError("R" + std::to_string(ForRound.get()));
  int e = RoundcounterEnemy, p = RoundcounterPlayer;
  UIManager* ui = UIManager::instance.get().get();
  if (e == 0 && p == 0) {
    Debug::Log("0-0");
    if (ui) ui->ShowMenu("HUD", true);
    Show(Rounds, true);
    Show(Round2, false);
  } else if (e == 1 && p == 1) {
    Debug::Log("1-1");
    if (ui) ui->ShowMenu("HUD", true);
    Show(Rounds, false);
    Show(Round2, false);
    Show(Round3, true);
  } else if (e == 1 || p == 1) {
    Debug::Log("0-1");
    if (ui) ui->ShowMenu("HUD", true);
    Show(Rounds, false);
    Show(Round2, true);
  }
  // The round banner stands for 2 s, then Destroy1 replaces it with the fight banner for another 2
  // s. A score with no banner of its own still gets the fight banner.
  Invoke("Destroy1", 2.0f);
  if (UIFinder::instance) Show(UIFinder::instance->matchMakingPanel, false);
}

// Destroys nothing; it only swaps the round banner for the fight banner.
void UIHUDHealthBar::Destroy1() {
  Show(Rounds, false);
  Show(Round2, false);
  Show(Round3, false);
  Show(Fight, true);
  Invoke("Destroy2", 2.0f);
}

// The common end of the fight, win and lose banners, so it hides all three whichever one was up.
void UIHUDHealthBar::Destroy2() {
  Show(lose, false);
  Show(win, false);
  Show(Fight, false);
}

void UIHUDHealthBar::WIN() {
  Show(win, true);
  Invoke("Destroy2", 2.0f);
}

void UIHUDHealthBar::LOSE() {
  Show(lose, true);
  Invoke("Destroy2", 2.0f);
}

void UIHUDHealthBar::Round() {
  if (ForRound > 5) {
    Debug::Log("F3");
    Reload();
    return;
  }
  if (Decides(RoundcounterEnemy)) {
    playersuccess();
    RoundcounterEnemy = RoundcounterPlayer = 0;
    Debug::Log("P");
  } else if (Decides(RoundcounterPlayer)) {
    RoundcounterEnemy = RoundcounterPlayer = 0;
    OpponentSuccess();
    Debug::Log("E");
  } else {
    // Undecided, for example 1-0 or 1-1: the counters and score labels must survive, so this path
    // leaves before the match reset below.
    Reload();
    Debug::Log("F");
    Debug::Log("Enmey" + std::to_string(RoundcounterEnemy));
    Debug::Log("Player" + std::to_string(RoundcounterPlayer));
    return;
  }
  // Reached only when the match is decided; the next one starts from a clean score.
  ForRound = 0;
  OpponentSpawnPoint::isGameOver = true;
  if (Opponent) Opponent->text = "0";
  if (player) player->text = "0";
  Debug::Log("Enmey" + std::to_string(RoundcounterEnemy));
  Debug::Log("Player" + std::to_string(RoundcounterPlayer));
}

void UIHUDHealthBar::Reload() {
  long long frame = Time::frameCount();
  // Both bars' Round calls come due together, so the second bar finds this frame already recorded
  // and skips the load. Each bar still schedules its own Initialize below.
  if (reloadFrame.get() != frame) {
    reloadFrame = frame;
    SceneManager::LoadSceneAsync(SceneManager::GetActiveScene().buildIndex);
  }
  Debug::Log("<color=red>reload</color>");
  Invoke("Initialize", 1.0f);
}

void UIHUDHealthBar::playersuccess() {
  if (UIManager::instance) UIManager::instance->ShowMenu(combat_controls::LevelComplete, true);
  if (BEU_PanelsManager::instance) BEU_PanelsManager::instance->ShowBalanceOnly();
}

void UIHUDHealthBar::OpponentSuccess() {
  if (UIManager::instance) UIManager::instance->ShowMenu(combat_controls::GameOver, true);
}

// Empties the enemy's bar, just after the start and 2 s after an enemy dies; the objects
// themselves stay.
void UIHUDHealthBar::HideOnDestroy() {
  if (HpSlider) HpSlider->gameObject().SetActive(false);
  if (nameField) nameField->text = "";
}

void UIHUDHealthBar::EnableMovement() {
  if (!UIManager::instance) return;
  // Brings back the menu root that CountKnockOut hides when a match is decided.
  if (GameObject* root = UIManager::instance->MenuRoot(3)) root->SetActive(true);
}

void UIHUDHealthBar::SetPlayerPortraitAndName() {
  if (!playerPortrait) return;
  GameObject* hero = GameObject::FindWithTag("Player");
  HealthSystem* health = hero ? hero->GetComponent<HealthSystem>() : nullptr;
  if (!health) return;
  int k = Prefs::GetInt(keys::Players(SelectionController::checkPlayerSkinCost));
  // The index comes from saved preferences, so it is checked against the list: with four names, 0
  // to 3 are accepted and anything else leaves the text as it was.
  if (nameField && k >= 0 && k < static_cast<int>(health->PlayerNames.size()))
    nameField->text = health->PlayerNames[k];
}
