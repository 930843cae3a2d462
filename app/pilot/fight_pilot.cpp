// The fight pilot: walks to the nearest enemy, lines up in depth, turns to face it and
// attacks with the punch and kick combos; backs away when it is hurt and low; walks on when
// an area is clear; taps the ring's start button when the matchmaking shows it.
#include <cmath>

#include <fmt/format.h>

#include "app/pilot/pilot.h"
#include "app/pilot/screen.h"
#include "fight/fight_controls.h"
#include "platform/input/input.h"
#include "platform/kits/combat/combat_area.h"
#include "platform/kits/combat/combat_controls.h"
#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/player_combat.h"
#include "platform/kits/combat/ui_manager.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace pilot {
namespace {

constexpr float kReach = 1.25f;     // how close it stands to strike
constexpr float kLaneSlack = 0.3f;  // depth difference it accepts before striking
constexpr float kRetreatBelow = 0.35f;
constexpr float kRetreatSeconds = 0.6f;

class FightPilot : public Pilot {
 public:
  bool Step(Runtime&) override {
    // The fight's time this frame: at the highest time scales it runs behind the clock.
    float dt = std::min(Time::deltaTime(), Fighter::kMaxStep * Fighter::kMaxStepsPerFrame);
    if (UIManager* ui = UIManager::instance.get().get()) {
      if (ui->IsShown(combat_controls::LevelComplete)) return Finish(true);
      if (ui->IsShown(combat_controls::GameOver)) return Finish(false);
    }
    // A won beat 'em up level ends at its claim button.
    if (GameObject* claim = GameObject::Find(fight_controls::ClaimSkinButton); claim && claim->activeInHierarchy())
      return Finish(true);
    if (Button* start = ActiveButton(fight_controls::StartButton)) {
      start->Click();
      return true;
    }
    PlayerCombat* hero = PlayerCombat::instance.get().get();
    FindControls();
    if (!hero || !hero->isActiveAndEnabled() || hero->state == UNITSTATE::DEATH || !stick_) {
      Stick(0, 0);
      return true;
    }
    TrackHealth(*hero, dt);
    EnemyAI* target = Target(*hero);
    Vector3 me = hero->transform().position();
    if (retreat_ > 0) {
      retreat_ -= dt;
      float away = target && target->transform().position().x > me.x ? -1.0f : 1.0f;
      Stick(away, 0);
      return true;
    }
    if (EnemyAI* threat = Threat(*hero)) {
      // An armoured swing cannot be cut short: step out of its way and punish its recovery.
      Vector3 t = threat->transform().position();
      float away = t.x > me.x ? -1.0f : 1.0f;
      float laneAway = t.z > me.z ? -1.0f : 1.0f;
      Stick(away, laneAway * 0.6f);
      return true;
    }
    if (!target) {
      // The area is clear: walk on toward its far end.
      const CombatBounds& area = CombatArea::current.get();
      float toMax = area.maxX - me.x, toMin = me.x - area.minX;
      float dir = toMax > toMin ? 1.0f : -1.0f;
      Stick(std::max(toMax, toMin) > 1.0f ? dir : 0.0f, -me.z * 0.5f);
      return true;
    }
    Vector3 him = target->transform().position();
    float dx = him.x - me.x, dz = him.z - me.z;
    // Down or blinking after getting up: it cannot be hit, so wait just out of its reach.
    bool down = !target->CanBeHit();
    float side = dx >= 0 ? -1.0f : 1.0f;  // stand on the side it is on now
    float wantX = him.x + side * (kReach * 0.8f);
    bool inReach = std::abs(dx) <= kReach && std::abs(dz) <= kLaneSlack;
    bool facing = (dx >= 0) == (hero->facing == DIRECTION::Left);
    if (inReach && !facing) {
      Stick(dx >= 0 ? 0.3f : -0.3f, 0);  // a touch of the stick turns the hero round
      return true;
    }
    if (inReach && !down) {
      Stick(0, 0);
      if (!hero->busy() || hero->moveRemaining() < 0.2f) Attack();
      return true;
    }
    // Close in (or wait beside a fallen enemy until it is up). A frame may walk the hero
    // far: the stick never pushes him past the spot.
    float gainX = std::max(0.5f, hero->walkSpeed * dt), gainZ = std::max(0.4f, hero->depthSpeed * dt);
    float mx = Clamp((wantX - me.x) / gainX), mz = Clamp(dz / gainZ);
    if (down) mx = Clamp((him.x + side * (kReach + 1.2f) - me.x) / gainX);
    if (std::abs(wantX - me.x) < 0.1f) mx = 0;
    if (std::abs(dz) < 0.08f) mz = 0;
    Stick(mx, mz);
    return true;
  }

  bool won() const override { return won_; }

  void Release(Runtime&) override {
    if (stick_) stick_->Release();
    for (auto& b : buttons_)
      if (b.button && b.button->held()) b.button->PointerUp();
  }

 private:
  struct PressedButton {
    Ref<TouchButton> button;
    int framesHeld = 0;
  };

  static float Clamp(float v) { return v < -1 ? -1 : v > 1 ? 1 : v; }

  bool Finish(bool won) {
    won_ = won;
    Stick(0, 0);
    return false;
  }

  void FindControls() {
    if (!stick_ || !stick_->isActiveAndEnabled()) {
      stick_ = Ref<TouchJoystick>();
      for (TouchJoystick* j : FindObjectsOfType<TouchJoystick>())
        if (j->isActiveAndEnabled()) stick_ = Ref(j);
    }
    // Let go of the buttons pressed last frame: one press is one tap.
    for (auto& b : buttons_)
      if (b.button && b.button->held() && ++b.framesHeld >= 1) b.button->PointerUp();
  }

  void Stick(float x, float z) {
    if (stick_) PushStick(*stick_, x, z);
  }

  void Tap(const std::string& buttonName) {
    for (TouchButton* b : FindObjectsOfType<TouchButton>()) {
      if (b->buttonName != buttonName || !b->isActiveAndEnabled()) continue;
      b->PointerDown();
      buttons_.push_back({Ref(b), 0});
      if (buttons_.size() > 8) buttons_.erase(buttons_.begin());
      return;
    }
  }

  void Attack() {
    // Three punches, then two kicks: both combos end in a knock-down.
    static constexpr const char* kPattern[] = {combat_controls::Punch, combat_controls::Punch,
                                               combat_controls::Punch, combat_controls::Kick,
                                               combat_controls::Kick};
    Tap(kPattern[attack_++ % 5]);
  }

  void TrackHealth(PlayerCombat& hero, float dt) {
    float hp = hero.health ? hero.health->HpPercentage() : 1.0f;
    sinceHurt_ += dt;
    if (hp < lastHp_ - 1e-4f) sinceHurt_ = 0;
    if (sinceHurt_ == 0 && hp < kRetreatBelow && hero.state != UNITSTATE::KNOCKDOWN) retreat_ = kRetreatSeconds;
    lastHp_ = hp;
  }

  // An armoured enemy whose swing will land before it is over.
  EnemyAI* Threat(PlayerCombat& hero) {
    Vector3 me = hero.transform().position();
    for (const Ref<Fighter>& f : Fighter::roster.get()) {
      auto* e = dynamic_cast<EnemyAI*>(f.get());
      if (!e || !e->armored || !e->attacking()) continue;
      const AttackData* m = e->currentMove();
      if (!m || e->moveRemaining() <= m->recovery) continue;
      Vector3 p = e->transform().position();
      float reach = m->hitBoxOffset.x + m->hitBoxSize.x * 0.5f + hero.hurtBoxSize.x * 0.5f + 0.4f;
      if (std::abs(p.x - me.x) < reach && std::abs(p.z - me.z) < (m->hitBoxSize.z + hero.hurtBoxSize.z) * 0.5f + 0.3f)
        return e;
    }
    return nullptr;
  }

  // The one swinging at the hero first (a quick punch cuts its wind-up short), else the
  // nearest that can be hit, else the nearest.
  EnemyAI* Target(PlayerCombat& hero) {
    EnemyAI *swinging = nullptr, *hittable = nullptr, *any = nullptr;
    float dSwing = 1e9f, dHit = 1e9f, dAny = 1e9f;
    for (const Ref<Fighter>& f : Fighter::roster.get()) {
      auto* e = dynamic_cast<EnemyAI*>(f.get());
      if (!e || e->state == UNITSTATE::DEATH || (e->health && e->health->dead())) continue;
      float d = hero.DistanceTo(*e);
      if (d < dAny) dAny = d, any = e;
      if (!e->CanBeHit()) continue;
      if (d < dHit) dHit = d, hittable = e;
      if (e->attacking() && d < 2.5f && d < dSwing) dSwing = d, swinging = e;
    }
    return swinging ? swinging : hittable ? hittable : any;
  }

  Ref<TouchJoystick> stick_;
  std::vector<PressedButton> buttons_;
  int attack_ = 0;
  float lastHp_ = 1, sinceHurt_ = 10, retreat_ = 0;
  bool won_ = false;
};

}  // namespace

std::unique_ptr<Pilot> ForScene(Runtime& rt) {
  // A parking level or the city first: the fight menus survive every scene load.
  if (auto parking = ParkingPilotFor(rt)) return parking;
  if (auto career = CareerPilotFor(rt)) return career;
  // A fight scene: the combat kit's wave system or menus are up.
  if (PlayerCombat::instance || UIManager::instance) return std::make_unique<FightPilot>();
  return nullptr;
}

Outcome Autoplay(Runtime& rt, const std::function<void()>& frame, double timeout,
                 const std::function<void()>& atTimeout) {
  Outcome out;
  std::unique_ptr<Pilot> p = ForScene(rt);
  if (!p) {
    out.summary = "autoplay: no level the pilot can play in scene \"" + rt.activeScene().name + "\"";
    return out;
  }
  double start = rt.time();
  bool playing = true;
  while (playing) {
    if (rt.time() - start >= timeout) {
      if (atTimeout) atTimeout();
      p->Release(rt);
      out.kind = Outcome::Kind::TimedOut;
      out.gameSeconds = rt.time() - start;
      out.summary = "autoplay: the level did not end within " + fmt::format("{:g}", timeout) + " s of game time";
      return out;
    }
    playing = p->Step(rt);
    if (playing) frame();
  }
  p->Release(rt);
  out.kind = p->won() ? Outcome::Kind::Won : Outcome::Kind::Lost;
  out.gameSeconds = rt.time() - start;
  out.summary = std::string("autoplay: level ") + (p->won() ? "won" : "lost") + " after " +
                fmt::format("{:.1f}", out.gameSeconds) + " s of game time";
  return out;
}

}  // namespace pilot
