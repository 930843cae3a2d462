// The career pilot: plays a city level the way a player does. It reads the screen: the
// briefing's buttons, the objective markers, the panels; and it plays through the touch
// controls: the stick, the Fly, Jump/Up and Down buttons, the hose button held near a fire,
// the pick-up button at a person or pet, the get-in buttons and the driving panel. It flies
// toward the nearest objective marker at a cruising height, comes down into goal and rescue
// zones, and hovers off a fire's flames to hose it. A marked vehicle it walks up to and
// boards at the driver's door, then drives it along the streets to the next marker.
#include <cmath>

#include "app/pilot/pilot.h"
#include "app/pilot/road_driver.h"
#include "app/pilot/screen.h"
#include "app/pilot/street_route.h"
#include "career/career_city_controls.h"
#include "career/career_game_play_manager.h"
#include "career/game_controller.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/flight_buttons.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/hud/hud_marker.h"
#include "platform/kits/vehicles/driving_buttons.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "shell/dialog_controls.h"

namespace pilot {
namespace {

namespace city = career_city_controls;
namespace pedals = driving_buttons;

constexpr float kCruise = 14;      // metres above the higher of hero and target while travelling
constexpr float kHoseStandOff = 12;  // horizontal metres from a fire while hosing
constexpr float kHoseAbove = 5;      // metres above a fire while hosing
constexpr float kDoorSide = 1.6f;    // metres left of a vehicle's middle where its driver gets in
constexpr float kBoardingSeconds = 1.5f;  // the walk to the door and the seat after the tap
constexpr float kSideCheckSeconds = 0.5f;  // how often it looks which side the traffic keeps to

constexpr float kRad2Deg = 57.29578f;
constexpr float kFullTurnDegrees = 25;  // a heading this far off gets the full stick sideways
constexpr float kAlignDegrees = 60;     // it flies on once the heading is this close

float Clamp(float v) { return v < -1 ? -1 : v > 1 ? 1 : v; }
const char* const kDrivingButtons[] = {pedals::Accelerate, pedals::Reverse, pedals::SteerLeft,
                                       pedals::SteerRight, pedals::HandBrake};

class CareerPilot : public Pilot {
 public:
  bool Step(Runtime& rt) override {
    if (Shown(city::SuccessPanel)) return Finish(true);
    if (Shown(city::FailPanel)) return Finish(false);
    // Ad breaks, awards and briefings: the buttons a player would press.
    if (Tap(city::CloseAdBreakButton) || Tap(dialog_controls::AwardOkButton) ||
        TapBriefingButton()) {
      Idle();
      return true;
    }
    if (Shown(city::StatementPanel) || Shown(city::AdBreakPanel)) {
      Idle();
      return true;
    }
    if (Tap(city::RescueButton)) {
      Idle();
      return true;
    }
    GameObject* hero = Shown(city::Player);
    FindControls();
    if (hero)
      if (VehicleControl* ride = Ride(*hero)) {
        AtTheWheel(rt, *hero, *ride);
        return true;
      }
    if (!hero || !stick_) {
      Idle();
      return true;
    }
    driver_ = RoadDriver();
    HudMarker* target = Objective(*hero, nullptr);
    if (!target) {
      Idle();
      return true;
    }
    if (auto* vehicle = target->GetComponent<VehicleControl>()) Board(*hero, *vehicle);
    else Drive(*hero, *target);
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

  // Taps the briefing panel's button for the text it shows: start under the opening briefing,
  // continue under a stage line (the start button may still show while a stage line types).
  static bool TapBriefingButton() {
    if (Shown(city::MissionBottom) && Tap(city::StartMissionButton)) return true;
    return Shown(city::MissionHead) && Tap(city::ContinueMissionButton);
  }

  void Idle() {
    if (stick_ && stick_->held()) stick_->Release();
    for (const char* b : {flight_buttons::Jump, flight_buttons::Dive, city::Hose, flight_buttons::Fly})
      Hold(b, false);
    for (const char* b : kDrivingButtons) Hold(b, false);
  }

  void FindControls() {
    if (!stick_ || !stick_->isActiveAndEnabled()) {
      stick_ = Ref<TouchJoystick>();
      for (TouchJoystick* j : FindObjectsOfType<TouchJoystick>())
        if (j->isActiveAndEnabled()) stick_ = Ref(j);
    }
  }

  // The nearest objective the screen marks, other than the vehicle the hero sits in.
  HudMarker* Objective(GameObject& hero, const GameObject* ride) {
    HudMarker* best = nullptr;
    float d = 1e9f;
    for (HudMarker* m : FindObjectsOfType<HudMarker>()) {
      if (!m->gameObject().activeInHierarchy() || !m->showMarker) continue;
      if (ride && &m->gameObject() == ride) continue;
      const float dist = Vector3::Distance(m->transform().position(), hero.transform().position());
      if (dist < d) d = dist, best = m;
    }
    return best;
  }

  // Moves the hero along world x and z (each -1 to 1): on foot through the camera-relative
  // stick; in flight by turning his heading toward the way and flying on once it points
  // near enough, as a player steers him.
  void Stick(float x, float z) {
    if (!stick_) return;
    const GameObject* hero = Shown(city::Player);
    const FlyingController* fly = hero ? hero->GetComponent<FlyingController>() : nullptr;
    if (!fly || !fly->inFlight()) {
      PushStick(*stick_, x, z);
      return;
    }
    const float want = std::sqrt(x * x + z * z);
    if (want < 1e-3f) {
      PushStickAxes(*stick_, 0, 0);
      return;
    }
    float turn = std::atan2(x, z) * kRad2Deg - fly->headingYaw();
    turn = std::remainder(turn, 360.0f);
    const float ahead = std::abs(turn) < kAlignDegrees ? want * std::cos(turn / kRad2Deg) : 0.0f;
    PushStickAxes(*stick_, Clamp(turn / kFullTurnDegrees), ahead);
  }

  void Altitude(float y, float want) {
    Hold(flight_buttons::Jump, y < want - 0.8f);
    Hold(flight_buttons::Dive, y > want + 0.8f);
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
      if (TouchButton* fly = Key(flight_buttons::Fly); fly && !fly->held()) fly->PointerDown();
      else Hold(flight_buttons::Fly, false);
      Stick(0, 0);
      return;
    }
    Hold(flight_buttons::Fly, false);
    if (fire) {
      const float off = dist - kHoseStandOff;
      const float push = std::abs(off) < 1.5f ? 0 : Clamp(off / 6);
      Stick(dir.x * push, dir.z * push);
      if (flying) Altitude(me.y, at.y + kHoseAbove);
      Hold(city::Hose, std::abs(off) < 4);
      return;
    }
    // A goal or a rescue: travel high, come down on it.
    Hold(city::Hose, false);
    const float push = dist < 0.5f ? 0 : Clamp(dist / 8);
    Stick(dir.x * push, dir.z * push);
    if (flying) {
      const float cruise = std::max(me.y, at.y) > kCruise ? std::max(me.y, at.y) : kCruise;
      Altitude(me.y, dist > 12 ? cruise : at.y - 2);
    }
  }

  // The vehicle the hero sits in: the one he rides along with.
  static VehicleControl* Ride(GameObject& hero) {
    for (Transform* t = hero.transform().parent(); t; t = t->parent())
      if (auto* v = t->gameObject().GetComponent<VehicleControl>()) return v;
    return nullptr;
  }

  // Walks to the driver's door of a marked vehicle and takes the seat the screen offers.
  void Board(GameObject& hero, VehicleControl& vehicle) {
    if (delivered_.get() == &vehicle.gameObject()) {
      Idle();
      return;
    }
    if (boarding_ > 0) {
      boarding_ -= Time::deltaTime();
      Idle();
      return;
    }
    if (Tap(city::GetInVehicle) || Tap(city::GetInBike)) {
      boarding_ = kBoardingSeconds;
      Idle();
      return;
    }
    const Vector3 me = hero.transform().position();
    const Vector3 door = vehicle.transform().position() - vehicle.transform().right() * kDoorSide;
    Vector3 flat{door.x - me.x, 0, door.z - me.z};
    const float dist = flat.magnitude();
    Hold(flight_buttons::Fly, false);
    if (FlyingController::flying) Hold(flight_buttons::Dive, true);
    const float push = dist < 0.2f ? 0 : Clamp(dist / 3);
    const Vector3 dir = dist > 1e-3f ? flat * (1.0f / dist) : Vector3::zero();
    Stick(dir.x * push, dir.z * push);
  }

  // In the seat: once the driving panel is up, drives along the streets to the next marker,
  // and stands still on it until the level ends.
  void AtTheWheel(Runtime& rt, GameObject& hero, VehicleControl& ride) {
    if (stick_ && stick_->held()) stick_->Release();
    if (!Key(pedals::Accelerate)) return;  // the controls are not up yet
    HudMarker* goal = Objective(hero, &ride.gameObject());
    if (!goal) {
      // Delivered: the goal is gone. Stand still and never take this one again.
      delivered_ = Ref(&ride.gameObject());
      driver_.Stop(ride);
      return;
    }
    if (streets_.empty()) streets_ = SeenStreets(rt);
    // Keep to the side of the street the traffic keeps to, once it is seen.
    const bool fresh = !driver_.following() || goal != goal_.get();
    bool replan = fresh;
    if ((sideCheck_ -= Time::deltaTime()) <= 0) {
      sideCheck_ = kSideCheckSeconds;
      driver_.Movers(movers_);
      // Every look counts, so a car or two on the wrong side does not swing it.
      sideVotes_ += KeptSide(streets_, movers_);
      const float side = sideVotes_ > 0 ? 1.0f : sideVotes_ < 0 ? -1.0f : side_;
      if (side != side_) side_ = side, replan = true;
    }
    if (replan) {
      goal_ = Ref(goal);
      RouteOptions options;
      options.laneOffset *= side_;
      driver_.Follow(PlanRoute(streets_, ride.transform().position(), ride.transform().forward(),
                               goal->transform().position(), options),
                     fresh);
    }
    driver_.Drive(ride, Time::deltaTime());
  }

  Ref<TouchJoystick> stick_;
  RoadDriver driver_;
  Ref<HudMarker> goal_;
  Ref<GameObject> delivered_;
  std::vector<Street> streets_;
  std::vector<std::pair<Vector3, Vector3>> movers_;
  float side_ = 1;  // the traffic's side of the street: 1 right, -1 left
  float sideCheck_ = 0, sideVotes_ = 0;
  float boarding_ = 0;
  bool won_ = false;
};

}  // namespace

std::unique_ptr<Pilot> CareerPilotFor(Runtime&) {
  // The career city or the mission scene: its controller is up.
  if (CareerGamePlayManager::instance || Game_Controller::instance) return std::make_unique<CareerPilot>();
  return nullptr;
}

}  // namespace pilot
