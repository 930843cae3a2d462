/*
 * Types mission text into a panel letter by letter, then offers a button that gives control back
 * to the player. missionStatement and newMissionStatement each pick a text field and a line number
 * and start the Type coroutine, which ends by showing the button for that kind of line. The start
 * handlers act on CareerGamePlayManager when the saved CareerMode is 1 and on Game_Controller
 * otherwise. CareerGM_Statement does only the start step, without typing.
 */
#include "career/statement.h"

#include "career/career_game_play_manager.h"
#include "career/game_controller.h"
#include "platform/animation/animator.h"
#include "hero/hero_look.h"
#include "shell/career_levels.h"
#include "shell/global_script.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"
#include "world/game_ui.h"

namespace {
bool Career() { return Prefs::GetInt(keys::CareerMode) == 1; }
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
AudioSource* TypingSound() {
  GameObject* o = GameObject::Find("TypingSound");
  return o ? o->GetComponent<AudioSource>() : nullptr;
}
// An index outside the list gives an empty string, so a level with no text types nothing, yet Type
// still runs to its end and shows the button.
std::string At(const std::vector<std::string>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : std::string();
}
}  // namespace

void Statement::Bind(MethodTable<Statement>& m) {
  m.Add("missionStatement", &Statement::missionStatement);
  m.Add("newMissionStatement", &Statement::newMissionStatement);
  m.Add("startMissionBottom", &Statement::startMissionBottom);
  m.Add("startMissionHead", &Statement::startMissionHead);
  m.Field("statementPanel", &Statement::statementPanel);
  m.Field("startBtnBottm", &Statement::startBtnBottm);
  m.Field("startBtnHead", &Statement::startBtnHead);
  m.Field("missionbottom", &Statement::missionbottom);
  m.Field("missionhead", &Statement::missionhead);
  m.Field("levelnumber", &Statement::levelnumber);
  m.Field("bottomstatements", &Statement::bottomstatements);
  m.Field("headstatements", &Statement::headstatements);
  m.Field("level", &Statement::level);
  m.Field("levelindex", &Statement::levelindex);
  m.Field("n", &Statement::n);
}

// In career the level comes from the saved profile and the briefing starts at once. Otherwise only
// the number is set here; the line waits for a later missionStatement call, which goes by
// CurrLevelPlay, not by the CurrLevelIndex in the label.
void Statement::Start() {
  instance = Ref(this);
  if (Career()) {
    levelindex = Prefs::GetInt(keys::CareerLevel);
    if (levelnumber) levelnumber->text = "MISSION " + std::to_string(levelindex);
    missionStatement();
  } else {
    level = Global_Script::CurrLevelIndex;
    if (levelnumber) levelnumber->text = "MISSION " + std::to_string(level);
  }
}

void Statement::missionStatement() {
  if (missionhead) missionhead->gameObject().SetActive(false);
  if (missionbottom) missionbottom->gameObject().SetActive(true);
  Show(statementPanel, true);
  // Only one line may type at a time; a routine left running would go on adding letters and bring
  // up its own button.
  StopCoroutine(typing_);
  typing_ = StartCoroutine(Type(true));
  // Setting n after the start is in time, since Type reads it only after its first wait.
  n = Career() ? levelindex : Global_Script::CurrLevelPlay.get();
}

void Statement::newMissionStatement() {
  if (missionhead) missionhead->gameObject().SetActive(true);
  if (missionbottom) missionbottom->gameObject().SetActive(false);
  Show(statementPanel, true);
  StopCoroutine(typing_);
  // Outside career the head line is chosen by CurrStatement, not by the level, so one level can
  // step through several lines.
  n = Career() ? levelindex : Global_Script::CurrStatement.get();
  typing_ = StartCoroutine(Type(false));
  Debug::Log(std::to_string(n));
}

Routine Statement::Type(bool bottom) {
  if (bottom)
    if (AudioSource* s = TypingSound()) s->Play();
  Ref<Text> target = bottom ? missionbottom : missionhead;
  if (target) target->text.clear();
  // The last line's button goes while this one types: a stale start would run the level's
  // opening again with the hero already in his car.
  Show(startBtnBottm, false);
  Show(startBtnHead, false);
  co_await WaitForSeconds{wait_0};
  const int index = Career() ? levelindex : n;
  // The number is a direct index: level 3 takes element 3, with no shift by one.
  const std::string line = At(bottom ? bottomstatements : headstatements, index);
  // With the default waits, a 20-letter line takes 0.5 + 20 x 0.07 + 1.0 = 2.9 seconds before its
  // button appears.
  for (char c : line) {
    co_await WaitForSeconds{wait_1};
    if (target) target->text += c;
  }
  co_await WaitForSeconds{wait_2};
  Show(startBtnBottm, bottom);
  Show(startBtnHead, !bottom);
  // A head line starts no sound, but stopping here also ends one left over from a briefing that
  // was cut short.
  if (AudioSource* s = TypingSound()) s->Stop();
}

void Statement::startMissionBottom() {
  hero_look::PlayClip(*this, buttonSound);
  if (Career()) {
    CareerGamePlayManager* m = CareerGamePlayManager::instance.get().get();
    if (!m) return;
    m->ClearUI(false);
    m->leveling();
    Show(m->playerJoystick, true);
    hero_look::Show(m->CutScenes, levelindex, false);
    Show(statementPanel, false);
    return;
  }
  auto* gc = FindEnabledObjectOfType<Game_Controller>();
  if (gc) {
    gc->ClearUI(false);
    gc->leveling();
    gc->diableStatements(false);
    Show(gc->playerJoystick, true);
    hero_look::Show(gc->CutScenes, Global_Script::CurrLevelPlay, false);
  }
  // The panel closes before the controller check, so it does not stay up in a scene without a
  // Game_Controller.
  Show(statementPanel, false);
  if (!gc) return;
  const std::vector<Ref<GameObject>>& givers = gc->missionCollectors;
  const int i = Global_Script::CurrLevelPlay;
  if (i >= 0 && i < static_cast<int>(givers.size()) && givers[i])
    if (auto* a = givers[i]->GetComponent<Animator>()) a->Play("Idle");
}

void Statement::startMissionHead() {
  hero_look::PlayClip(*this, buttonSound);
  Show(statementPanel, false);
  if (Career()) {
    CareerGamePlayManager* m = CareerGamePlayManager::instance.get().get();
    if (!m) return;
    GameUI* gameUi = FindEnabledObjectOfType<GameUI>();
    // On a bike the controls come back with the bike's panel only.
    if (career_levels::Rides(levelindex, career_levels::Ride::Bike)) {
      if (gameUi) gameUi->waitUIEnable();
      return;
    }
    if (career_levels::Rides(levelindex, career_levels::Ride::Car) && gameUi) gameUi->waitUIEnable();
    m->ClearUI(false);
    Show(m->playerJoystick, true);
    return;
  }
  // The vehicle levels bring the driving controls back, as the career does: without them
  // the hero would sit in the mission vehicle with no pedals and no way out.
  const int level = Global_Script::CurrLevelPlay;
  if (career_levels::Is(level, career_levels::Kind::Vehicle))
    if (auto* gameUi = FindEnabledObjectOfType<GameUI>()) gameUi->waitUIEnable();
  // A level that is both Vehicle and Bike has had its waitUIEnable call by now; returning here
  // leaves the joystick untouched.
  if (career_levels::Rides(level, career_levels::Ride::Bike)) return;
  if (auto* gc = FindEnabledObjectOfType<Game_Controller>()) {
    gc->ClearUI(false);
    Show(gc->playerJoystick, true);
  }
}

void CareerGM_Statement::Bind(MethodTable<CareerGM_Statement>& m) {
  m.Add("startMissionBottom", &CareerGM_Statement::startMissionBottom);
  m.Field("statementPanel", &CareerGM_Statement::statementPanel);
}

// Reads the level from the saved profile because this class keeps no copy. Without a manager the
// panel still closes.
void CareerGM_Statement::startMissionBottom() {
  CareerGamePlayManager* m = CareerGamePlayManager::instance.get().get();
  if (m) {
    m->leveling();
    Show(m->playerJoystick, true);
    hero_look::Show(m->CutScenes, Prefs::GetInt(keys::CareerLevel), false);
  }
  Show(statementPanel, false);
}
