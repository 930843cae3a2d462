/*
 * Small scene behaviours that mostly work on their own, moving or switching objects on triggers,
 * timers and distance. The checkpoint parts do work together: CheckpointController places its
 * callback in the current Checkpoint, whose trigger runs it to move the chain on and point the
 * arrow at the next one. The timed parts use Invoke or a coroutine, and a few keep a flag so that
 * one round ends before the next begins.
 */
#include "career/mission_objects.h"

#include <cmath>

#include <fmt/format.h>

#include "career/career_game_play_manager.h"
#include "career/commercial_ad_delay.h"
#include "career/player_handler.h"
#include "hero/hero_look.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/effects/fire_effect.h"
#include "platform/physics/physics.h"
#include "platform/ui/layout.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

// Whatever enters sets it off. CheckpointController fills the callback while this checkpoint is
// the current one, so at other times a contact is only logged.
void Checkpoint::OnTriggerEnter(Collider&) {
  Debug::Log("Activate");
  if (CheckpointActivated) CheckpointActivated();
}

void LookAtTargetController::Bind(MethodTable<LookAtTargetController>& m) {
  m.Field("Target", &LookAtTargetController::Target);
  m.Field("smooth", &LookAtTargetController::smooth);
  m.Field("damping", &LookAtTargetController::damping);
}

void LookAtTargetController::LateUpdate() {
  if (!Target) return;
  const Vector3 d = Target->transform().position() - transform().position();
  // With the target on the same spot there is no direction to normalise. The limit is on the
  // squared length, so it stands for a distance of 0.001.
  if (d.sqrMagnitude() < 1e-6f) return;
  const Quaternion facing = Quaternion::LookRotation(d.normalized());
  // Smooth turning covers a share of the remaining angle each frame: damping 6 and a frame of 0.02
  // s give 0.12.
  transform().SetRotation(smooth ? Quaternion::Slerp(transform().rotation(), facing, damping * Time::deltaTime())
                                 : facing);
}

void CheckpointController::Bind(MethodTable<CheckpointController>& m) {
  m.Field("CheckpointsList", &CheckpointController::CheckpointsList);
  m.Field("Arrow", &CheckpointController::Arrow);
  m.Field("CurrentCheckpoint", &CheckpointController::CurrentCheckpoint);
  m.Field("CheckpointId", &CheckpointController::CheckpointId);
}

// Hides the whole list before showing the first entry, so one checkpoint is visible at a time.
void CheckpointController::Start() {
  for (const Ref<Checkpoint>& c : CheckpointsList)
    if (c) c->gameObject().SetActive(false);
  CheckpointId = 0;
  if (!CheckpointsList.empty()) MakeCurrent(CheckpointsList[0].get());
}

// Retires the old checkpoint before preparing the new one, so a single callback is live. A null
// entry leaves the chain with no current checkpoint, and it goes no further.
void CheckpointController::MakeCurrent(Checkpoint* next) {
  if (CurrentCheckpoint) {
    CurrentCheckpoint->gameObject().SetActive(false);
    CurrentCheckpoint->CheckpointActivated = nullptr;
  }
  CurrentCheckpoint = next ? Ref(next) : Ref<Checkpoint>();
  if (!next) return;
  Ref<CheckpointController> self(this);
  next->CheckpointActivated = [self] {
    if (self) self->Activated();
  };
  if (Arrow) Arrow->Target = Ref(&next->gameObject());
  // Switched on last, when the callback and the arrow are ready for a contact.
  next->gameObject().SetActive(true);
}

// With three checkpoints, the first two contacts raise the id to 1 and 2 and move the chain on.
// The third makes it 3, past the end, so the last checkpoint and the arrow go off.
void CheckpointController::Activated() {
  CheckpointId += 1;
  if (CheckpointId < static_cast<int>(CheckpointsList.size())) {
    MakeCurrent(CheckpointsList[CheckpointId].get());
    return;
  }
  if (CurrentCheckpoint) {
    CurrentCheckpoint->gameObject().SetActive(false);
    CurrentCheckpoint->CheckpointActivated = nullptr;
  }
  if (Arrow) Arrow->gameObject().SetActive(false);
}

void PointOnWorldf::Bind(MethodTable<PointOnWorldf>& m) {
  m.Add("AllowNext", &PointOnWorldf::AllowNext);
  m.Field("Canvas", &PointOnWorldf::Canvas);
  m.Field("Hitpoint_Canvas", &PointOnWorldf::Hitpoint_Canvas);
  m.Field("timerfalse", &PointOnWorldf::timerfalse);
}

void PointOnWorldf::Start() {
  timerfalse = true;
  if (!Hitpoint_Canvas || !Canvas) return;
  GameObject* copy = Instantiate(*Hitpoint_Canvas);
  if (!copy) return;  // the template came from no prefab (logged)
  copy->transform().SetParent(&Canvas->transform(), false);
  // This copy stays hidden as the pattern that Update clones for each number.
  copy->SetActive(false);
  _hitpoint_Canvas = Ref(copy);
}

// timerfalse is a gate: it closes when a number is made and AllowNext opens it half a second
// later, so a steady hit shows about two numbers a second instead of one per frame.
void PointOnWorldf::Update() {
  FireEffect* fire = FireEffect::instance.get().get();
  if (!fire || !fire->hoseHitting || !timerfalse || !_hitpoint_Canvas || !Canvas) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  const Vector3 p = cam->WorldToScreenPoint(HoseEffect::lastHitPoint.get());
  GameObject* made = Instantiate(*_hitpoint_Canvas);
  if (!made) return;
  GameObject& number = *made;
  number.transform().SetParent(&Canvas->transform(), false);
  // Screen points count from a corner and the canvas from its centre, so half the screen is taken
  // off. On a screen 1280 wide, x = 700 becomes 60.
  number.transform().SetLocalPosition(
      {p.x - static_cast<float>(Screen::width() / 2), p.y - static_cast<float>(Screen::height() / 2), 0});
  // Our UI places by rectangle: centre the number's rectangle on the hit point too.
  if (UiRect* r = number.GetComponent<UiRect>(); r && Screen::width() > 0 && Screen::height() > 0) {
    // The rectangle is measured in fractions of the screen: a hit at 640 of 1280 with a width of
    // 0.1 gives 0.5 - 0.05 = 0.45.
    r->x = p.x / static_cast<float>(Screen::width()) - r->w / 2;
    r->y = p.y / static_cast<float>(Screen::height()) - r->h / 2;
  }
  if (Text* t = number.GetComponentInChildren<Text>(true)) t->text = fmt::format("{:g}", std::abs(fire->extinguishedFigure()));
  number.SetActive(true);
  Destroy(&number, 1);
  timerfalse = false;
  Invoke("AllowNext", 0.5f);
}

void targetSwitching::Bind(MethodTable<targetSwitching>& m) {
  m.Field("targets", &targetSwitching::targets);
  m.Field("repeat", &targetSwitching::repeat);
}

// repeat serves as a busy flag. It is set before the tour starts and cleared at the tour's end, so
// tours follow one another without overlapping.
void targetSwitching::Update() {
  if (repeat) return;
  repeat = true;
  StartCoroutine(Tour());
}

// After 3 seconds the camera stays 6, 9, 12, 15 and 18 seconds on the five targets, 63 seconds in
// all. The waits use real time, so they run on while the game is paused. A missing target still
// uses up its wait, with the camera left on the previous one.
Routine targetSwitching::Tour() {
  co_await WaitForSecondsRealtime{3};
  for (int i = 0; i < 5; ++i) {
    if (auto* follow = GetComponent<FollowTargetCamera>(); follow && i < static_cast<int>(targets.size()) && targets[i])
      follow->SetTarget(&targets[i]->transform());
    co_await WaitForSecondsRealtime{6.0f + 3.0f * i};
  }
  repeat = false;
}

void DropItemTimer::Bind(MethodTable<DropItemTimer>& m) {
  m.Add("InstantiatePowerup", &DropItemTimer::InstantiatePowerup);
  m.Field("destroyTime", &DropItemTimer::destroyTime);
  m.Field("liftHeight", &DropItemTimer::liftHeight);
}

void DropItemTimer::OnEnable() {
  Debug::Log("<color=green>Pickup Spawned/Enabled</color>");
  Vector3 p = transform().position();
  // With the default height, a pick-up at y = 18 rises to 20.5 and one at y = 25 stays where it
  // is.
  if (p.y < liftHeight) transform().SetPosition({p.x, liftHeight, p.z});
  Invoke("InstantiatePowerup", destroyTime);
}

// Creates nothing, whatever the name says: it ends the pick-up's life by switching it off.
void DropItemTimer::InstantiatePowerup() {
  Debug::Log("<color=aqua>instantiate after destroy</color>");
  gameObject().SetActive(false);
}

// A pick-up that touches a building removes itself, and when two pick-ups touch, both go.
void DropItemTimer::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  const std::string layer = LayerMask::LayerToName(o.layer);
  if (layer == "CityBuilding" || layer == "CityBuildingL") {
    gameObject().SetActive(false);
  } else if (o.tag == "pickdrop") {
    Debug::Log("<color=red>intruderrrrr</color>");
    o.SetActive(false);
    gameObject().SetActive(false);
  }
}

void RewardPickups::Bind(MethodTable<RewardPickups>& m) {
  m.Add("NoThanks", &RewardPickups::NoThanks);
  m.Field("masks", &RewardPickups::masks);
  m.Field("playerTexture", &RewardPickups::playerTexture);
}

void RewardPickups::OnEnable() {
  commercialAdDelay::disableTimer = true;
  CareerGamePlayManager* m = CareerGamePlayManager::instance.get().get();
  // The preview first takes the hero's present texture, so an offered mask is seen on the look the
  // hero already has.
  if (m && playerMat) hero_look::PutTexture(playerMat, hero_look::TextureOf(m->PlayerMesh));
  if (m) Show(m->completeUI, false);
  const int p = Player_Handler::instance ? Player_Handler::instance->pickupsNum : 0;
  // Numbers 0 to 11 choose a mask and those from 12 on a texture: 14 uses playerTexture[2].
  if (p < 12) hero_look::Show(masks, p, true);
  else if (playerMat && p - 12 < static_cast<int>(playerTexture.size())) hero_look::PutTexture(playerMat, playerTexture[p - 12]);
}

void RewardPickups::NoThanks() {
  commercialAdDelay::disableTimer = false;
  const int p = Player_Handler::instance ? Player_Handler::instance->pickupsNum : 0;
  // Just the mask has to be undone, because OnEnable copies the hero's texture onto the preview
  // again.
  if (p < 12) hero_look::Show(masks, p, false);
}

void Billboard::Bind(MethodTable<Billboard>& m) { m.Field("LCDRender", &Billboard::LCDRender); }

void Billboard::Start() { StartCoroutine(Cycle()); }

Routine Billboard::Cycle() {
  // Steps through 0, 1, 2, 3 and back to 0 without end. If the list has fewer than four pictures,
  // the last one set stays up during the missing steps.
  for (size_t i = 0;; i = (i + 1) % 4) {
    if (LCD && i < LCDRender.size()) LCD->mainTexture = LCDRender[i];
    co_await WaitForSeconds{3};
  }
}

void objopener2::Bind(MethodTable<objopener2>& m) {
  m.Add("OpenAi", &objopener2::OpenAi);
  m.Field("ai", &objopener2::ai);
  m.Field("paths", &objopener2::paths);
  m.Field("checkPathDistance", &objopener2::checkPathDistance);
}

void objopener2::Start() { Invoke("OpenAi", 3); }
void objopener2::OpenAi() { Show(ai, true); }

void objopener2::Update() {
  const Vector3 me = transform().position();
  // The distance is measured in all three dimensions, so height counts too. At exactly
  // checkPathDistance the path is off.
  for (const Ref<GameObject>& p : paths)
    if (p) p->SetActive(Vector3::Distance(me, p->transform().position()) < static_cast<float>(checkPathDistance));
}

void SoundTrigger::Bind(MethodTable<SoundTrigger>& m) {
  m.Add("PlaySound", &SoundTrigger::PlaySound);
  m.Add("PlaySound_2", &SoundTrigger::PlaySound_2);
  m.Add("PlaySound_3", &SoundTrigger::PlaySound_3);
  m.Field("audioSource", &SoundTrigger::audioSource);
  m.Field("audioSource_2", &SoundTrigger::audioSource_2);
  m.Field("audioSource_3", &SoundTrigger::audioSource_3);
}

namespace {
// A button whose source was not assigned logs a warning and otherwise does nothing.
void PlayOrWarn(const Ref<AudioSource>& s) {
  if (s) s->Play();
  else Debug::LogWarning("AudioSource not assigned!");
}
}  // namespace

void SoundTrigger::PlaySound() { PlayOrWarn(audioSource); }
void SoundTrigger::PlaySound_2() { PlayOrWarn(audioSource_2); }
void SoundTrigger::PlaySound_3() { PlayOrWarn(audioSource_3); }
