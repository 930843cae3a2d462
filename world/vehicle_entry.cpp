#include "world/vehicle_entry.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/vehicles/bike_control.h"
#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/vehicles/vehicle_camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render.h"
#include "world/commented_third_person_controller.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
// The vehicle a handle belongs to: the nearest object up the tree that drives.
GameObject* VehicleOf(Collider& handle) {
  for (Transform* t = &handle.transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<VehicleControl>()) return &t->gameObject();
  return nullptr;
}
// The driving camera takes over the view from the hero's orbit camera on its object while he
// drives, and hands it back, behind him, when he is out.
void DrivingView(GameObject* vehicle) {
  GameControl* gc = GameControl::manager.get().get();
  VehicleCamera* eye = gc ? gc->vehicleCamera.get() : nullptr;
  if (!eye) return;
  if (vehicle) {
    eye->target = Ref(vehicle);
    eye->Snap();
    // The bonnet and high views are places on the car: they come along to this one.
    for (Ref<GameObject>& view : eye->cameraSwitchView)
      if (view) view->transform().SetParent(&vehicle->transform(), false);
  }
  eye->set_enabled(vehicle != nullptr);
  if (auto* orbit = eye->GetComponent<PlayerOrbitCamera>()) {
    orbit->set_enabled(vehicle == nullptr);
    if (!vehicle) orbit->Snap();
  }
}
bool IsPartOf(const GameObject& o, const GameObject& root) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}
// The vehicle's box on the ground: the union of its solid colliders.
bool VehicleBounds(GameObject& vehicle, Vector3& lo, Vector3& hi) {
  bool any = false;
  for (Collider* c : vehicle.GetComponentsInChildren<Collider>()) {
    if (c->isTrigger || !c->enabled()) continue;
    const Bounds b = c->bounds();
    if (b.extents == Vector3{}) continue;
    const Vector3 bl = b.min(), bh = b.max();
    if (!any) {
      lo = bl;
      hi = bh;
    }
    lo = {std::min(lo.x, bl.x), std::min(lo.y, bl.y), std::min(lo.z, bl.z)};
    hi = {std::max(hi.x, bh.x), std::max(hi.y, bh.y), std::max(hi.z, bh.z)};
    any = true;
  }
  return any;
}
}  // namespace

void VehicleEntry::Bind(MethodTable<VehicleEntry>& m) {
  m.Field("handleTag", &VehicleEntry::handleTag);
  m.Field("handleReach", &VehicleEntry::handleReach);
  m.Field("doorSeconds", &VehicleEntry::doorSeconds);
  m.Field("seatOffset", &VehicleEntry::seatOffset);
  m.Field("heroRadius", &VehicleEntry::heroRadius);
  m.Field("heroHeight", &VehicleEntry::heroHeight);
  m.Field("seatState", &VehicleEntry::seatState);
  m.Field("nearVehicle", &VehicleEntry::nearVehicle);
  m.Field("nearBike", &VehicleEntry::nearBike);
  m.Field("boarding", &VehicleEntry::boarding);
  m.Field("seated", &VehicleEntry::seated);
}

void VehicleEntry::Awake() {
  instance = Ref(this);
  hits_.reserve(16);
}

void VehicleEntry::OnDestroy() {
  if (instance.get().get() == this) {
    gettingInCar = false;
    gettingOnBike = false;
  }
}

void VehicleEntry::FindHandle() {
  nearVehicle = nullptr;
  nearBike = false;
  Physics::OverlapSphereNonAlloc(transform().position() + Vector3{0, 0.9f, 0}, handleReach + 0.9f, hits_,
                                 Physics::AllLayers, QueryTriggerInteraction::Collide);
  float best = INFINITY;
  for (Collider* c : hits_) {
    if (!c->isTrigger || !c->gameObject().CompareTag(handleTag)) continue;
    GameObject* v = VehicleOf(*c);
    if (!v || !v->activeInHierarchy()) continue;
    const float d = Vector3::Distance(c->ClosestPoint(transform().position()), transform().position());
    if (d > handleReach + 0.9f || d >= best) continue;
    best = d;
    nearVehicle = Ref(v);
    nearBike = v->GetComponent<BikeControl>() != nullptr;
  }
}

void VehicleEntry::OfferButtons(bool car, bool bike) {
  GameControl* gc = GameControl::manager.get().get();
  if (!gc) return;
  Show(gc->getInVehicle, car);
  Show(gc->getInBike, bike);
}

void VehicleEntry::Update() {
  if (boarding) return;
  const bool driving = GameControl::driving.get();
  if (seated) {
    if (!driving) GetOut();
    return;
  }
  FindHandle();
  // Offer the button only when the offer changes, so other screens may hide it meanwhile.
  if (!offerShown_ || offered_.get() != nearVehicle.get() || offeredBike_ != nearBike) {
    offerShown_ = true;
    OfferButtons(nearVehicle && !nearBike, nearVehicle && nearBike);
    offered_ = nearVehicle;
    offeredBike_ = nearBike;
  }
  if (driving && nearVehicle) {
    OfferButtons(false, false);
    StartCoroutine(Board(nearVehicle, nearBike));
  }
}

Routine VehicleEntry::Board(Ref<GameObject> vehicle, bool bike) {
  boarding = true;
  currentVehicle = vehicle;
  (bike ? gettingOnBike : gettingInCar) = true;
  HandOver(true);
  // A short walk to the door.
  const Vector3 from = transform().position();
  Vector3 to = from;
  if (vehicle) {
    Vector3 side = vehicle->transform().position() - vehicle->transform().right() * 1.1f;
    to = {side.x, from.y, side.z};
  }
  for (float t = 0; t < doorSeconds; t += Time::deltaTime()) {
    transform().SetPosition(Vector3::Lerp(from, to, doorSeconds > 0 ? t / doorSeconds : 1));
    co_await NextFrame{};
  }
  boarding = false;
  if (!vehicle || !GameControl::driving.get()) {
    // The vehicle is gone or the ride was called off on the way: back on foot.
    (bike ? gettingOnBike : gettingInCar) = false;
    HandOver(false);
    co_return;
  }
  transform().SetParent(&vehicle->transform(), false);
  transform().SetLocalPositionAndRotation(seatOffset, Quaternion{});
  if (auto* car = vehicle->GetComponent<VehicleControl>()) {
    car->activeControl = true;
    car->set_enabled(true);
  }
  if (auto* rb = vehicle->GetComponent<Rigidbody>()) rb->isKinematic = false;
  seated = true;
  HideMarkerOf(vehicle.get(), true);
  DrivingView(vehicle.get());
  // Inside a car the hero is out of sight (he would stand through its roof); on a bike he rides
  // in view.
  InTheCar(!vehicle->GetComponent<BikeControl>());
}

void VehicleEntry::InTheCar(bool in) {
  if (in) {
    for (Renderer* r : GetComponentsInChildren<Renderer>()) {
      if (!r->enabled()) continue;
      r->set_enabled(false);
      hidden_.push_back(Ref(r));
    }
    return;
  }
  for (Ref<Renderer>& r : hidden_)
    if (r) r->set_enabled(true);
  hidden_.clear();
}

void VehicleEntry::HandOver(bool toVehicle) {
  // In the seat the hero has no body of its own and takes no walking input.
  if (auto* rb = GetComponent<Rigidbody>()) {
    rb->isKinematic = toVehicle;
    if (!toVehicle) rb->SetVelocity({});
  }
  for (Collider* c : GetComponentsInChildren<Collider>(true))
    if (&c->gameObject() == &gameObject()) c->set_enabled(!toVehicle);
  if (auto* walker = GetComponent<ThirdPersonController>()) walker->set_enabled(!toVehicle);
  if (auto* walker = GetComponent<CommentedThirdPersonController>()) walker->set_enabled(!toVehicle);
  // Seated, the hero holds still in the seat's pose.
  if (auto* anim = GetComponentInChildren<Animator>(); anim && toVehicle && anim->HasState(0, seatState))
    anim->Play(seatState, 0);
}

bool VehicleEntry::Free(Vector3 feet, const GameObject& vehicle) const {
  const Vector3 a = feet + Vector3{0, heroRadius + 0.05f, 0};
  const Vector3 b = feet + Vector3{0, std::max(heroHeight - heroRadius, heroRadius + 0.05f), 0};
  for (Collider* c : Physics::OverlapCapsule(a, b, heroRadius, Physics::AllLayers, QueryTriggerInteraction::Ignore))
    if (!IsPartOf(c->gameObject(), gameObject())) return false;  // a wall, a prop or the vehicle itself
  // And reachable from the seat: never through a wall to its far side.
  const Vector3 seat = vehicle.transform().position() + Vector3{0, b.y - feet.y, 0};
  const Vector3 to = b - seat;
  for (const RaycastHit& hit :
       Physics::RaycastAll(seat, to.normalized(), to.magnitude(), Physics::AllLayers, QueryTriggerInteraction::Ignore))
    if (!IsPartOf(hit.collider->gameObject(), vehicle) && !IsPartOf(hit.collider->gameObject(), gameObject()))
      return false;
  return true;
}

bool VehicleEntry::ExitPoint(GameObject& vehicle, Vector3& out) const {
  Transform& t = vehicle.transform();
  Vector3 lo = t.position(), hi = t.position();
  VehicleBounds(vehicle, lo, hi);
  // The reach of the vehicle's box along its sides and its length.
  const Vector3 e = (hi - lo) * 0.5f;
  const Vector3 centre = (hi + lo) * 0.5f;
  const Vector3 right = t.right(), forward = t.forward();
  const float halfWidth = std::max(0.3f, std::abs(e.x * right.x) + std::abs(e.z * right.z));
  const float halfLength = std::max(0.3f, std::abs(e.x * forward.x) + std::abs(e.z * forward.z));
  // The driver's side first, then the other, behind, in front; a step further out if all are taken.
  const float gap = heroRadius + 0.2f;
  for (float ring : {0.0f, 0.8f, 1.8f}) {
    const Vector3 offsets[] = {-right * (halfWidth + gap + ring), right * (halfWidth + gap + ring),
                               -forward * (halfLength + gap + ring), forward * (halfLength + gap + ring)};
    for (const Vector3& o : offsets) {
      Vector3 feet{centre.x + o.x, lo.y, centre.z + o.z};
      // Stand on the ground under that spot (a kerb, a slope), not in the air or under it.
      RaycastHit ground;
      const Vector3 top{feet.x, hi.y + 1.0f, feet.z};
      if (Physics::Raycast(top, Vector3{0, -1, 0}, ground, (hi.y - lo.y) + 4.0f, Physics::DefaultRaycastLayers,
                           QueryTriggerInteraction::Ignore) &&
          !IsPartOf(ground.collider->gameObject(), vehicle))
        feet.y = ground.point.y;
      if (Free(feet, vehicle)) {
        out = feet;
        return true;
      }
    }
  }
  out = {centre.x, hi.y + 0.05f, centre.z};
  return false;
}

void VehicleEntry::GetOut() {
  seated = false;
  GameObject* v = currentVehicle.get().get();
  transform().SetParent(nullptr, true);
  transform().SetRotation(Quaternion::Euler(0, transform().rotation().eulerAngles().y, 0));
  if (v) {
    if (auto* car = v->GetComponent<VehicleControl>()) car->activeControl = false;
    Vector3 spot;
    ExitPoint(*v, spot);
    transform().SetPosition(spot);
  }
  gettingInCar = false;
  gettingOnBike = false;
  HandOver(false);
  Physics::SyncTransforms();
  offerShown_ = false;
  DrivingView(nullptr);
  InTheCar(false);
  HideMarkerOf(v, false);
}

void VehicleEntry::HideMarkerOf(GameObject* vehicle, bool hide) {
  if (!hide) {
    // Only the marker this ride put away comes back.
    if (hiddenMarker_) hiddenMarker_->SetShown(true);
    hiddenMarker_ = {};
    return;
  }
  HudMarker* marker = vehicle ? vehicle->GetComponentInChildren<HudMarker>() : nullptr;
  if (!marker || !marker->showMarker) return;
  marker->SetShown(false);
  hiddenMarker_ = Ref(marker);
}
