// The parking pilot: starts the level, then drives the car through its pedals, steering and
// hand brake along the level's approach path (the designer's, stored with the level; without
// one, straight for the spot and in), following it with pure pursuit and a speed that falls
// off toward each stop, stopping where the path changes between forward and reverse.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/pilot/path_follow.h"
#include "app/pilot/pilot.h"
#include "app/pilot/screen.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/level/level_components.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"
#include "scenes/parking_content.h"
#include "world/level_handler.h"
#include "world/parking_controls.h"

namespace pilot {
namespace {

constexpr float kSample = 0.25f;  // m between points of the followed path
constexpr float kForwardSpeed = 4.0f, kReverseSpeed = 2.2f;  // m/s
constexpr float kStopAccel = 1.4f;  // m/s² the speed profile plans to brake with

struct Run {
  PathTracker path;  // the last point the stop
  bool reverse = false;
};

class ParkingPilot : public Pilot {
 public:
  explicit ParkingPilot(const LevelData* level) : level_(level) {}

  bool Step(Runtime& rt) override {
    if (Shown(parking_controls::successPanel)) return Finish(true);
    if (Shown(parking_controls::failedPanel)) return Finish(false);
    // A player sees the briefing before tapping it: the level has run its first frame (the
    // countdown sets itself up there).
    if (rt.frameCount() <= rt.sceneLoadedFrame() + 1) return true;
    if (Button* start = ActiveButton(parking_controls::PlayButton)) {
      start->Click();
      return true;
    }
    GameControl* controls = GameControl::manager.get().get();
    VehicleControl* car = Car();
    if (!controls || !car) return true;
    if (car->frozen()) {  // decided: wait for the dialog
      controls->ReleaseAll();
      return true;
    }
    if (runs_.empty()) Plan(*car);
    Drive(*controls, *car);
    return true;
  }
  bool won() const override { return won_; }
  void Release(Runtime&) override {
    if (GameControl* c = GameControl::manager.get().get()) c->ReleaseAll();
  }

 private:
  bool Finish(bool won) {
    won_ = won;
    return false;
  }

  static VehicleControl* Car() {
    LevelHandler* h = CurrentRuntime().FindObjectOfType<LevelHandler>();
    GameObject* car = h ? h->selectedcar.get() : nullptr;
    return car ? car->GetComponent<VehicleControl>() : nullptr;
  }

  void Plan(VehicleControl& car) {
    std::vector<std::pair<Vector3, bool>> steps;
    DataNode approach = level_ ? level_->Section("parking")["approach"] : DataNode(nullptr, "");
    try {
      for (const DataNode& s : approach.Elements()) {
        auto at = s["at"].Elements();
        steps.push_back({{at[0].Float(), 0, at[1].Float()}, s["reverse"].Bool(false)});
      }
    } catch (const DataError&) {
      steps.clear();
    }
    if (steps.empty()) {
      // No designer's path: line up behind the spot and drive in.
      for (GameObject* zone : CurrentRuntime().FindObjectsWithTag("success")) {
        Vector3 c = zone->transform().position(), f = zone->transform().forward();
        c.y = f.y = 0;
        steps = {{c - f * 8.0f, false}, {c - f * 3.0f, false}, {c, false}};
        break;
      }
    }
    Vector3 from = car.transform().position();
    from.y = 0;
    // One run per stretch driven the same way, each starting where the last one stopped.
    std::vector<std::pair<std::vector<Vector3>, bool>> corners;
    for (auto& [at, reverse] : steps) {
      if (corners.empty() || corners.back().second != reverse) corners.push_back({{from}, reverse});
      corners.back().first.push_back(at);
      from = at;
    }
    for (auto& [points, reverse] : corners) runs_.push_back({PathTracker(points, kSample), reverse});
    run_ = 0;
  }

  void Drive(GameControl& controls, VehicleControl& car) {
    if (run_ >= runs_.size()) {
      Hold(controls);
      return;
    }
    Run& run = runs_[run_];
    Vector3 me = car.transform().position();
    me.y = 0;
    run.path.Advance(me);
    const Vector3 end = run.path.end();
    float remaining = run.path.Remaining();
    float speed = car.forwardSpeed();
    if (remaining < 0.3f ||
        (run.path.progress() + 1 >= run.path.points().size() && Vector3::Distance(me, end) < 0.8f)) {
      // At the stop: brake to a standstill, then take the next run.
      Hold(controls);
      if (std::abs(speed) < 0.15f) {
        ++run_;
        if (run_ < runs_.size()) controls.VehicleHandBrake(false);
      }
      return;
    }
    controls.VehicleHandBrake(false);
    // Pure pursuit toward a point a look-ahead along the path (past the stop, straight on).
    const float delta = PursuitAngle(car, run.path.LookAhead(me, run.reverse ? 2.4f : 3.0f), run.reverse);
    controls.VehicleSteer(std::clamp(delta / std::max(car.maxSteerAngle, 1.0f), -1.0f, 1.0f));

    // Speed: slow toward the stop and while the wheels are turned hard.
    float top = run.reverse ? kReverseSpeed : kForwardSpeed;
    float want = std::min(top, std::sqrt(2.0f * kStopAccel * remaining) + 0.35f);
    want *= 1.0f - 0.4f * std::min(1.0f, std::abs(delta) / 30.0f);
    float along = run.reverse ? -speed : speed;
    float err = want - along;
    float pedal = 0, brake = 0;
    if (along < -0.3f) brake = 1;  // rolling the wrong way
    else if (err > 0) pedal = std::clamp(0.15f + err * 0.6f, 0.0f, 1.0f);
    else if (err < -0.4f) brake = std::clamp(-err * 0.5f, 0.0f, 1.0f);
    if (run.reverse) {
      controls.VehicleAccelBack(pedal);
      controls.VehicleAccelForward(brake > 0 && along > 0.5f ? brake : 0);
    } else {
      controls.VehicleAccelForward(pedal);
      controls.VehicleAccelBack(brake > 0 && along > 0.5f ? brake : 0);
    }
    if (brake > 0 && along <= 0.5f) controls.VehicleHandBrake(true);
  }

  static void Hold(GameControl& controls) {
    controls.VehicleAccelForward(0);
    controls.VehicleAccelBack(0);
    controls.VehicleSteer(0);
    controls.VehicleHandBrake(true);
  }

  const LevelData* level_;
  std::vector<Run> runs_;
  size_t run_ = 0;
  bool won_ = false;
};

}  // namespace

std::unique_ptr<Pilot> ParkingPilotFor(Runtime& rt) {
  LevelHandler* handler = rt.FindObjectOfType<LevelHandler>();
  if (!handler) return nullptr;
  const LevelData* level = nullptr;
  if (handler->data && handler->remainder >= 1 &&
      handler->remainder <= static_cast<int>(handler->data->Levels.size()))
    level = handler->data->Levels[static_cast<size_t>(handler->remainder - 1)].get();
  return std::make_unique<ParkingPilot>(level);
}

}  // namespace pilot
