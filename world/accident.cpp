/*
 * Turns trigger contacts of a cut-scene car into camera cuts and a pedestrian's fall.
 * OnTriggerEnter picks the reaction by the tag of what was hit. FollowSwitchTarget looks up the
 * running cut scene and reads its camera and targets by field name, so this code needs none of its
 * types. When a link in that chain is missing the camera stays as it is, while the rest of the
 * reaction still happens.
 */
#include "world/accident.h"

#include "platform/animation/animator.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/waypoints/waypoint_path.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "shell/profile_keys.h"

void Accident::Bind(MethodTable<Accident>& m) { m.Field("otherObject", &Accident::otherObject); }

namespace {
// The cut-scene controller in use, by its published name: the career's own in the career,
// the mission scene's otherwise. The cut scenes live above this folder. A switched-off one
// drives no camera.
Component* RunningCutScene() {
  const std::string type = Prefs::GetInt(keys::CareerMode) == 1 ? "CareerGM_Cut_Scene" : "CutScene1";
  for (GameObject* o : CurrentRuntime().AllObjects()) {
    if (!o || o->destroyed() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components()) {
      if (!c || c->destroyed() || c->type().name != type) continue;
      // A component that is not a Behaviour has no enabled flag to test and is accepted.
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->enabled()) continue;
      return c.get();
    }
  }
  return nullptr;
}

// A field may hold the object itself or one of its components; both lead to the object, and an
// empty field gives null.
GameObject* ObjectOf(const FieldValue& v) {
  if (auto* g = dynamic_cast<GameObject*>(v.object)) return g;
  if (auto* c = dynamic_cast<Component*>(v.object)) return &c->gameObject();
  return nullptr;
}
}  // namespace

void Accident::FollowSwitchTarget(int i) {
  Component* cut = RunningCutScene();
  if (!cut) return;
  // These strings must match the names the cut scene binds, otherwise the cut is skipped without a
  // message.
  const FieldInfo* camera = cut->type().FindField("mainCamera");
  const FieldInfo* targets = cut->type().FindField("switchTargets");
  if (!camera || !targets) return;
  GameObject* eye = ObjectOf(camera->get(*cut));
  const FieldValue list = targets->get(*cut);
  if (!eye || i >= static_cast<int>(list.list.size())) return;
  GameObject* target = ObjectOf(list.list[i]);
  if (!target) return;
  if (auto* follow = eye->GetComponent<FollowTargetCamera>()) follow->SetTarget(&target->transform());
}

void Accident::KnockDown(GameObject& pedestrian) {
  // Animation goes off before the bodies are released, since a running animator would keep writing
  // the pose over the physics.
  if (auto* a = pedestrian.GetComponent<Animator>()) a->set_enabled(false);
  if (auto* a = pedestrian.GetComponent<Animation>()) a->set_enabled(false);
  for (WaypointMover* m : pedestrian.GetComponentsInChildren<WaypointMover>(true)) m->ChangeSpeed(0);
  for (WaypointMover* m : gameObject().GetComponentsInChildren<WaypointMover>(true)) m->ChangeSpeed(0);
  // The body parts fall, thrown a little the way the car was going.
  const Vector3 push = transform().forward() * 3.0f + Vector3::up() * 1.5f;
  for (Rigidbody* body : pedestrian.GetComponentsInChildren<Rigidbody>(true)) {
    const bool wasKinematic = body->isKinematic;
    body->isKinematic = false;
    // Bodies that were already simulated get no push, so a second contact does not throw the parts
    // again. VelocityChange ignores mass, so light and heavy parts start equally fast.
    if (wasKinematic) body->AddForce(push, ForceMode::VelocityChange);
  }
  for (Collider* c : pedestrian.GetComponentsInChildren<Collider>(true)) c->set_enabled(true);
}

void Accident::OnTriggerEnter(Collider& other) {
  GameObject& hit = other.gameObject();
  if (hit.CompareTag("Pedestrians")) {
    FollowSwitchTarget(0);
    GameObject* pedestrian = otherObject ? otherObject.get() : &hit;
    KnockDown(*pedestrian);
  } else if (hit.CompareTag("SwitchCam")) {
    // Switched off so that the marker fires once.
    hit.SetActive(false);
    FollowSwitchTarget(0);
  } else if (hit.CompareTag("VAN")) {
    FollowSwitchTarget(1);
    hit.SetActive(false);
    if (otherObject) otherObject->SetActive(true);
    gameObject().SetActive(false);
  }
}
