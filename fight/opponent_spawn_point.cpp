/*
 * Presents the ring opponent in timed steps. Start settles the index, puts the name and portrait
 * on the HUD and schedules the rest: Sound after 0.7 seconds, then MatchMaking, which swaps in the
 * chosen picture. OpponentSpawnPoint also draws and creates the fighter, while EnemySpawn works
 * from its static index alone.
 */
#include "fight/opponent_spawn_point.h"

#include "platform/audio/audio.h"
#include "platform/kits/combat/ui_manager.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// Hides the whole list before showing one picture. With three images, i = 1 leaves the second on,
// while -1 or 3 leaves none on.
void ShowOnly(std::vector<Ref<GameObject>>& images, int i) {
  for (auto& img : images) Show(img, false);
  if (i >= 0 && i < static_cast<int>(images.size())) Show(images[i], true);
}
}  // namespace

namespace ring_opponents {
void ShowName(int i, const Ref<Text>& extra) {
  // Robot can hold more templates than there are names, so an index of 4 or more returns here and
  // leaves the HUD as it was.
  if (i < 0 || i >= kCount) return;
  if (UIManager* ui = UIManager::instance.get().get()) {
    if (ui->enemyName) ui->enemyName->text = kNames[i];
    if (ui->enemyPortrait && i < static_cast<int>(ui->enemyPortraits.size()))
      ui->enemyPortrait->sprite = ui->enemyPortraits[i];
  }
  if (extra) extra->text = kNames[i];
}
}  // namespace ring_opponents

void OpponentSpawnPoint::Bind(MethodTable<OpponentSpawnPoint>& m) {
  m.Add("MatchMaking", &OpponentSpawnPoint::MatchMaking);
  m.Add("Sound", &OpponentSpawnPoint::Sound);
  m.Field("enemyImages", &OpponentSpawnPoint::enemyImages);
  m.Field("startBtn", &OpponentSpawnPoint::startBtn);
  m.Field("matchMakingPanel", &OpponentSpawnPoint::matchMakingPanel);
  m.Field("enemyName", &OpponentSpawnPoint::enemyName);
  m.Field("enemyImgAnim", &OpponentSpawnPoint::enemyImgAnim);
}

void OpponentSpawnPoint::Start() {
  // Despite its name, the flag becomes true once an opponent has been drawn. Flag and index are
  // both static, so a later Start finds the flag set and keeps the same opponent.
  if (!isFirstRound) {
    if (!Robot.empty()) index = Random::Range(0, static_cast<int>(Robot.size()));
    isFirstRound = true;
  }
  id = index.get();
  Debug::Log("Opponent" + std::to_string(index.get()));
  int i = index;
  // Still checked after the draw, because the list may be empty or the slot unset; the name is
  // shown even then.
  if (i >= 0 && i < static_cast<int>(Robot.size()) && Robot[i])
    Opponent = Ref(&Instantiate(Robot[i], transform().position(), Quaternion()));
  ring_opponents::ShowName(i, enemyName);
  Invoke("MatchMaking", 4.5f);
  Invoke("Sound", 0.7f);
}

void OpponentSpawnPoint::MatchMaking() {
  if (enemyImgAnim) enemyImgAnim->set_enabled(false);
  ShowOnly(enemyImages, index);
  if (enemyName) enemyName->set_enabled(true);
  Show(startBtn, true);
}

void OpponentSpawnPoint::Sound() {
  if (!matchMakingPanel) return;
  if (auto* source = matchMakingPanel->GetComponent<AudioSource>()) source->set_enabled(true);
}

void EnemySpawn::Bind(MethodTable<EnemySpawn>& m) {
  m.Add("MatchMaking", &EnemySpawn::MatchMaking);
  m.Add("Sound", &EnemySpawn::Sound);
  m.Field("enemyImages", &EnemySpawn::enemyImages);
  m.Field("enemyName", &EnemySpawn::enemyName);
}

void EnemySpawn::Start() {
  ring_opponents::ShowName(index, enemyName);
  Invoke("MatchMaking", 1.5f);
  Invoke("Sound", 0.7f);
}

void EnemySpawn::MatchMaking() {
  ShowOnly(enemyImages, index);
  if (UIManager::instance && UIManager::instance->enemyName)
    UIManager::instance->enemyName->set_enabled(true);
}
