#pragma once
// What the driver of a parking level sees of the spot: the bay drawn as a filled area on the
// ground that lights up while the whole car stands inside it; once the judge has taken the
// car as parked, a hold indicator fills and "Parked!" shows. It only shows: the judge on the
// car (failsuccess) alone decides, at the moment it always has.
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

class BoxCollider;
class failsuccess;

class ParkingBay : public Behaviour {
 public:
  enum class State { Outside = 0, Inside = 1, Parked = 2 };

  // ---- Scene data ----
  Ref<GameObject> spot;        // the zone tagged "success"; found by its tag when empty
  Ref<failsuccess> judge;      // the driven car's; found on the car when empty
  Ref<GameObject> holdPanel;   // shown while the car is inside, until the hold is full
  Ref<Image> holdFill;         // fills over holdSeconds once parked
  Ref<GameObject> parkedLabel;  // "Parked!", once the hold is full
  float holdSeconds = 0.6f;
  Color outsideColor{0.95f, 0.78f, 0.18f, 1};
  Color insideColor{0.2f, 0.95f, 0.35f, 1};

  // ---- Working state ----
  int state = 0;  // State
  float hold = 0;  // 0..1
  Ref<Renderer> fill;  // the bay's area, made at start under the spot

  static void Bind(MethodTable<ParkingBay>& m);
  void Start() override;
  void Update() override;

 private:
  bool Find();
  void Paint(State s);
  bool painted_ = false;
  State shown_ = State::Outside;
};
