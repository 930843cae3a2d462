/*
 * Stages a street accident from trigger hits. OnTriggerEnter sorts the touched object by its tag:
 * a pedestrian moves the camera and goes through KnockDown, a camera marker only moves the camera,
 * and a van marker also swaps this object for the waiting pedestrian. FollowSwitchTarget looks up
 * the cut scene afresh on each hit, so no camera or target is kept between hits.
 */
#include "world/accident.h"

#include "platform/animation/animator.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/waypoints/waypoint_path.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "shell/mode_links.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

void Accident::Bind(MethodTable<Accident>& m) { m.Field("otherObject", &Accident::otherObject); }

void Accident::FollowSwitchTarget(int i) {
  // The opening scene in use: the career's own in the career, the mission scene's otherwise.
  // The cut scenes live above this folder. A switched-off one drives no camera.
  const bool career = Prefs::GetInt(keys::CareerMode) == 1;
  Component* cut = peer::FindController(career ? links::CareerGM_Cut_Scene : links::CutScene1);
  if (!cut) return;
  const Ref<GameObject> eye =
      peer::ObjectField(cut, career ? links::CareerCut_mainCamera : links::MissionCut_mainCamera);
  const std::vector<Ref<GameObject>> targets =
      peer::ObjectListField(cut, career ? links::CareerCut_switchTargets : links::MissionCut_switchTargets);
  // An index past the list, an unset slot or a missing camera leaves the view as it is: with a
  // single target, index 1 does nothing.
  if (!eye || i < 0 || i >= static_cast<int>(targets.size()) || !targets[i]) return;
  if (auto* follow = eye->GetComponent<FollowTargetCamera>()) follow->SetTarget(&targets[i]->transform());
}

void Accident::KnockDown(GameObject& pedestrian) {
  // Both kinds of animation go off so that neither keeps posing the parts physics is about to
  // move.
  if (auto* a = pedestrian.GetComponent<Animator>()) a->set_enabled(false);
  if (auto* a = pedestrian.GetComponent<Animation>()) a->set_enabled(false);
  for (WaypointMover* m : pedestrian.GetComponentsInChildren<WaypointMover>(true)) m->ChangeSpeed(0);
  for (WaypointMover* m : gameObject().GetComponentsInChildren<WaypointMover>(true)) m->ChangeSpeed(0);
  // The body parts fall, thrown a little the way the car was going.
  const Vector3 push = transform().forward() * 3.0f + Vector3::up() * 1.5f;
  for (Rigidbody* body : pedestrian.GetComponentsInChildren<Rigidbody>(true)) {
    const bool wasKinematic = body->isKinematic;
    body->isKinematic = false;
    // Only parts that were kinematic until now are pushed, so a second hit on the same pedestrian
    // does not throw them again. VelocityChange ignores mass: light and heavy parts alike gain 3
    // units/s along the car's forward axis and 1.5 upwards.
    if (wasKinematic) body->AddForce(push, ForceMode::VelocityChange);
  }
  for (Collider* c : pedestrian.GetComponentsInChildren<Collider>(true)) c->set_enabled(true);
}

void Accident::OnTriggerEnter(Collider& other) {
  GameObject& hit = other.gameObject();
  if (hit.CompareTag("Pedestrians")) {
    FollowSwitchTarget(0);
    // The touched object is used only when the scene data names no pedestrian.
    GameObject* pedestrian = otherObject ? otherObject.get() : &hit;
    KnockDown(*pedestrian);
  } else if (hit.CompareTag("SwitchCam")) {
    // Off after one use, so the marker cannot cut the camera again.
    hit.SetActive(false);
    FollowSwitchTarget(0);
  } else if (hit.CompareTag("VAN")) {
    FollowSwitchTarget(1);
    hit.SetActive(false);
    if (otherObject) otherObject->SetActive(true);
    gameObject().SetActive(false);
  }
}
