/*
 * Turns what the judge knows about the car into a slab on the ground, a hold bar and a label.
 * Start must find both the zone and the judge before it lays the slab. Update then works out one
 * state a frame, lets Paint recolour the slab on a change, and advances hold, which nothing here
 * lowers again.
 */
#include "world/parking_bay.h"

#include <algorithm>

#include "platform/physics/collider.h"
#include "world/failsuccess.h"

void ParkingBay::Bind(MethodTable<ParkingBay>& m) {
  m.Field("spot", &ParkingBay::spot);
  m.Field("judge", &ParkingBay::judge);
  m.Field("holdPanel", &ParkingBay::holdPanel);
  m.Field("holdFill", &ParkingBay::holdFill);
  m.Field("parkedLabel", &ParkingBay::parkedLabel);
  m.Field("holdSeconds", &ParkingBay::holdSeconds);
  m.Field("state", &ParkingBay::state);
  m.Field("hold", &ParkingBay::hold);
  m.Field("fill", &ParkingBay::fill);
}

bool ParkingBay::Find() {
  if (!spot)
    if (GameObject* s = GameObject::FindWithTag("success")) spot = Ref(s);
  if (!judge) judge = Ref(FindObjectOfType<failsuccess>());
  return spot && judge;
}

void ParkingBay::Start() {
  if (GameObject* holdObject = holdPanel.get()) holdObject->SetActive(false);
  if (GameObject* label = parkedLabel.get()) label->SetActive(false);
  if (!Find()) return;
  auto* box = spot->GetComponent<BoxCollider>();
  if (!box) return;
  // The area lies on the ground at the foot of the zone, under the painted lines.
  GameObject& area = runtime().CreateObject("BayFill", &spot->transform());
  // The box's centre less half its height is its bottom: centre 1 and height 2 give a local y of
  // 0.006, just above it.
  area.transform().SetLocalPosition(box->center + Vector3{0, -box->size.y * 0.5f + 0.006f, 0});
  auto& look = area.AddComponent<Renderer>();
  look.size = {std::max(0.1f, box->size.x - 0.1f), 0.01f, std::max(0.1f, box->size.z - 0.1f)};
  look.SetSharedMaterial(std::make_shared<Material>("ParkingBay"));
  fill = Ref(&look);
  Paint(State::Outside);
}

void ParkingBay::Paint(State s) {
  // shown_ already starts as Outside, so without painted_ the first paint in Start would be
  // skipped.
  if (painted_ && s == shown_) return;
  painted_ = true;
  shown_ = s;
  state = static_cast<int>(s);
  Renderer* look = fill.get();
  if (!look) return;
  Material& m = look->material();
  const Color c = s == State::Outside ? outsideColor : insideColor;
  m.color = c;
  // It glows faintly, so it reads on dark asphalt, and brightly with the car in it.
  const float glow = s == State::Outside ? 0.12f : s == State::Inside ? 0.3f : 0.45f;
  m.EnableKeyword("_EMISSION");
  m.SetColor("_EmissionColor", {c.r * glow, c.g * glow, c.b * glow, 1});
}

void ParkingBay::Update() {
  if (!judge || !spot) return;
  failsuccess& car = *judge;
  State s = State::Outside;
  // Parked wins over the box test, and while checker is set an unparked car counts as Outside
  // without being tested.
  if (car.parked) s = State::Parked;
  else if (!car.checker)
    if (auto* box = spot->GetComponent<BoxCollider>(); box && car.InsideSpot(*box)) s = State::Inside;
  Paint(s);
  // At 0.6 seconds a frame of 0.06 adds a tenth. Zero or less fills the bar at once and avoids the
  // division.
  if (s == State::Parked)
    hold = holdSeconds > 0 ? std::min(1.0f, hold + Time::deltaTime() / holdSeconds) : 1.0f;
  if (GameObject* panel = holdPanel.get()) {
    const bool show = s != State::Outside && hold < 1;
    if (panel->activeSelf() != show) panel->SetActive(show);
  }
  if (Image* bar = holdFill.get()) bar->fillAmount = hold;
  if (GameObject* label = parkedLabel.get()) {
    const bool show = hold >= 1;
    if (label->activeSelf() != show) label->SetActive(show);
  }
}
