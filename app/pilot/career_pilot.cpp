// The career pilot: plays a city level the way a player does. It reads the screen: the
// briefing's buttons, the objective markers, the panels; and it plays through the touch
// controls: the stick, the Fly, Jump/Up and Down buttons, the hose button held near a fire,
// the pick-up button at a person or pet. It flies toward the nearest objective marker at a
// cruising height, comes down into goal and rescue zones, and hovers off a fire's flames
// to hose it.
#include <cmath>

#include "app/pilot/pilot.h"
#include "career/career_game_play_manager.h"
#include "career/game_controller.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/hud/hud_marker.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace pilot {
namespace {

constexpr float kCruise = 14;      // metres above the higher of hero and target while travelling
constexpr float kHoseStandOff = 12;  // horizontal metres from a fire while hosing
constexpr float kHoseAbove = 5;      // metres above a fire while hosing

GameObject* Active(const std::string& name) {
  GameObject* o = GameObject::Find(name);
  return o && o->activeInHierarchy() ? o : nullptr;
}
bool Tap(const std::string& name) {
  GameObject* o = Active(name);
  Button* b = o ? o->GetComponent<Button>() : nullptr;
  if (!b || !b->IsInteractable()) return false;
  b->Click();
  return true;
}
float Clamp(float v) { return v < -1 ? -1 : v > 1 ? 1 : v; }

class CareerPilot : public Pilot {
 public:
  bool Step(Runtime&) override {
    if (Active("SuccessPanel")) return Finish(true);
    if (Active("FailPanel")) return Finish(false);
    // Ad breaks and briefings: the buttons a player would press.
    if (Tap("CloseAdBreakButton") || Tap("StartMissionButton") || Tap("ContinueMissionButton") ||
        Tap("AwardOkButton")) {
      Idle();
      return true;
    }
    if (Active("StatementPanel") || Active("AdBreakPanel")) {
      Idle();
      return true;
    }
    if (Tap("RescueButton")) {
      Idle();
      return true;
    }
    GameObject* hero = Active("Player");
    FindControls();
    if (!hero || !stick_) {
      Idle();
      return true;
    }
    HudMarker* target = Objective(*hero);
    if (!target) {
      Idle();
      return true;
    }
    Drive(*hero, *target);
    return true;
  }

  bool won() const override { return won_; }

  void Release(Runtime&) override { Idle(); }

 private:
  bool Finish(bool won) {
    won_ = won;
    Idle();
    return false;
  }

  void Idle() {
    if (stick_ && stick_->held()) stick_->Release();
    for (const char* b : {"Jump", "Dive", "Hose", "Fly"}) Hold(b, false);
  }

  void FindControls() {
    if (!stick_ || !stick_->isActiveAndEnabled()) {
      stick_ = Ref<TouchJoystick>();
      for (TouchJoystick* j : FindObjectsOfType<TouchJoystick>())
        if (j->isActiveAndEnabled()) stick_ = Ref(j);
    }
  }

  TouchButton* Key(const std::string& name) {
    for (TouchButton* b : FindObjectsOfType<TouchButton>())
      if (b->buttonName == name && b->isActiveAndEnabled()) return b;
    return nullptr;
  }
  void Hold(const std::string& name, bool on) {
    TouchButton* b = Key(name);
    if (!b) return;
    if (on && !b->held()) b->PointerDown();
    if (!on && b->held()) b->PointerUp();
  }

  // The nearest objective the screen marks.
  HudMarker* Objective(GameObject& hero) {
    HudMarker* best = nullptr;
    float d = 1e9f;
    for (HudMarker* m : FindObjectsOfType<HudMarker>()) {
      if (!m->gameObject().activeInHierarchy()) continue;
      const float dist = Vector3::Distance(m->transform().position(), hero.transform().position());
      if (dist < d) d = dist, best = m;
    }
    return best;
  }

  // Pushes the stick so the hero moves along world x and z, as the screen shows them.
  void Stick(float x, float z) {
    if (!stick_) return;
    if (std::abs(x) < 1e-3f && std::abs(z) < 1e-3f) {
      if (stick_->held()) stick_->Release();
      return;
    }
    float sx = x, sy = z;
    if (Camera* cam = Camera::main()) {
      Vector3 r = cam->transform().right(), f = cam->transform().forward();
      r.y = f.y = 0;
      r = r.normalized();
      f = f.normalized();
      sx = r.x * x + r.z * z;
      sy = f.x * x + f.z * z;
    }
    const float range = stick_->movementRange > 0 ? stick_->movementRange : 1.0f;
    if (!stick_->held()) stick_->PointerDown({0, 0});
    stick_->Drag({Clamp(sx) * range, Clamp(sy) * range});
  }

  void Altitude(float y, float want) {
    Hold("Jump", y < want - 0.8f);
    Hold("Dive", y > want + 0.8f);
  }

  void Drive(GameObject& hero, HudMarker& target) {
    const Vector3 me = hero.transform().position(), at = target.transform().position();
    Vector3 flat{at.x - me.x, 0, at.z - me.z};
    const float dist = flat.magnitude();
    const Vector3 dir = dist > 1e-3f ? flat * (1.0f / dist) : Vector3::zero();
    const bool flying = FlyingController::flying;
    const bool fire = target.label == "FIRE";
    // Up into the air for anything further than a short walk.
    if (!flying && (dist > 15 || (fire && at.y > 3))) {
      if (TouchButton* fly = Key("Fly"); fly && !fly->held()) fly->PointerDown();
      else Hold("Fly", false);
      Stick(0, 0);
      return;
    }
    Hold("Fly", false);
    if (fire) {
      const float off = dist - kHoseStandOff;
      const float push = std::abs(off) < 1.5f ? 0 : Clamp(off / 6);
      Stick(dir.x * push, dir.z * push);
      if (flying) Altitude(me.y, at.y + kHoseAbove);
      Hold("Hose", std::abs(off) < 4);
      return;
    }
    // A goal or a rescue: travel high, come down on it.
    Hold("Hose", false);
    const float push = dist < 0.5f ? 0 : Clamp(dist / 8);
    Stick(dir.x * push, dir.z * push);
    if (flying) {
      const float cruise = std::max(me.y, at.y) > kCruise ? std::max(me.y, at.y) : kCruise;
      Altitude(me.y, dist > 12 ? cruise : at.y - 2);
    }
  }

  Ref<TouchJoystick> stick_;
  bool won_ = false;
};

}  // namespace

std::unique_ptr<Pilot> CareerPilotFor(Runtime&) {
  // The career city or the mission scene: its controller is up.
  if (CareerGamePlayManager::instance || Game_Controller::instance) return std::make_unique<CareerPilot>();
  return nullptr;
}

}  // namespace pilot
