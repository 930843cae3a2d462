/*
 * Decides whether a parking attempt fails or succeeds. Hitting a "damage" prop starts a blink
 * loop, in which Blink1 and Blink2 call each other through Invoke until failer shows the failure
 * dialog. Resting wholly inside a "success" spot leads through OnTriggerStay and InsideSpot to
 * Success. Both outcomes set checker, which shuts out later prop hits and parking checks, and both
 * freeze the car's body.
 */
#include "world/failsuccess.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "shell/game_dialog.h"

namespace {
// Null when the dialog, its mainCamera or a Camera beneath it is missing, so callers test the
// result.
Camera* MainCameraOfDialog() {
  Game_Dialog* d = Game_Dialog::instance.get().get();
  GameObject* cam = d ? d->mainCamera.get() : nullptr;
  return cam ? cam->GetComponentInChildren<Camera>(true) : nullptr;
}
void SetActive(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void failsuccess::Bind(MethodTable<failsuccess>& m) {
  // Invoke asks for the blink steps and failer by these strings, so they must stay the same as
  // those used below.
  m.Add("Blink1", &failsuccess::Blink1);
  m.Add("Blink2", &failsuccess::Blink2);
  m.Add("failer", &failsuccess::failer);
  m.Field("failsound", &failsuccess::failsound);
  m.Field("player", &failsuccess::player);
  m.Field("rotateCamera", &failsuccess::rotateCamera);
  m.Field("parkedSpeed", &failsuccess::parkedSpeed);
  m.Field("hitobject", &failsuccess::hitobject);
  m.Field("checker", &failsuccess::checker);
  m.Field("parked", &failsuccess::parked);
  m.Field("i", &failsuccess::i);
}

void failsuccess::OnCollisionEnter(Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || checker) return;
  // A prop drawn of several parts is tagged on its root and every part.
  if (!other->CompareTag("damage")) return;
  Debug::Log("COllider damage");
  if (Camera* cam = MainCameraOfDialog()) cam->set_enabled(false);
  hitobject = Ref(other);
  saved_.clear();
  temp.clear();
  // saved_ holds one material list per renderer, in search order, and Blink2 relies on that order
  // to put them back. temp keeps just the first non-empty list.
  for (Renderer* r : other->GetComponentsInChildren<Renderer>(true)) {
    saved_.push_back(r->sharedMaterials());
    if (temp.empty()) temp = r->sharedMaterials();
  }
  Blink1();
  checker = true;
}

// Gives every renderer of the prop the same list; an empty list leaves the prop's look unchanged.
void failsuccess::Paint(const std::vector<MaterialPtr>& materials) {
  GameObject* hit = hitobject.get();
  if (!hit || materials.empty()) return;
  for (Renderer* r : hit->GetComponentsInChildren<Renderer>(true)) r->SetSharedMaterials(materials);
}

void failsuccess::Blink1() {
  if (GameObject* s = failsound.get())
    if (auto* source = s->GetComponent<AudioSource>()) source->set_enabled(true);
  Paint(damagecolor);
  i += 1;
  // Counted from i = 0, the ninth call makes i 9 and ends the loop. Eight rounds of two 0.3 s
  // waits come before it, so failure follows about 4.8 s after the hit, with the prop left in its
  // damage materials.
  if (i > 8) Invoke("failer", 0);
  else Invoke("Blink2", 0.3f);
  Freeze();
  if (Game_Dialog* d = Game_Dialog::instance.get().get()) d->ClearUI();
  SetActive(rotateCamera, true);
  SetActive(player, true);
}

void failsuccess::Blink2() {
  GameObject* hit = hitobject.get();
  if (hit) {
    auto renderers = hit->GetComponentsInChildren<Renderer>(true);
    // The second bound covers a prop that has gained renderers since the hit: those have no saved
    // list and are skipped.
    for (size_t k = 0; k < renderers.size() && k < saved_.size(); ++k)
      renderers[k]->SetSharedMaterials(saved_[k]);
  }
  Invoke("Blink1", 0.3f);
}

void failsuccess::failer() {
  if (GameObject* s = failsound.get())
    if (auto* source = s->GetComponent<AudioSource>()) source->set_enabled(false);
  if (Game_Dialog* d = Game_Dialog::instance.get().get()) d->Dia_Failed();
  // Turns back on the camera that OnCollisionEnter switched off for the blinking.
  if (Camera* cam = MainCameraOfDialog()) cam->set_enabled(true);
}

void failsuccess::OnTriggerEnter(Collider& other) {
  GameObject& zone = other.gameObject();
  // This zone fails the level at once, without the blink loop.
  if (zone.CompareTag("planehit")) {
    failer();
    return;
  }
  // Entering gets the same test as staying, so a car already at rest inside does not wait for the
  // next callback.
  OnTriggerStay(other);
}

void failsuccess::OnTriggerStay(Collider& other) {
  if (checker || !other.gameObject().CompareTag("success")) return;
  Rigidbody* rb = GetComponent<Rigidbody>();
  // Rolling through the spot does not count: the test repeats on each stay callback until the
  // speed is at most parkedSpeed. A kinematic body skips it.
  if (rb && !rb->isKinematic && rb->velocity().magnitude() > parkedSpeed) return;
  if (!InsideSpot(other)) return;
  Success(other);
}

bool failsuccess::InsideSpot(const Collider& spot) const {
  const auto* box = dynamic_cast<const BoxCollider*>(&spot);
  const BoxCollider* body = GetComponent<BoxCollider>();
  if (!box || !body) return true;  // a spot with no extent: being in it is enough
  const Transform& z = spot.transform();
  const Transform& car = transform();
  Vector3 half = body->size * 0.5f;
  // Undoing only the rotation leaves local in world units, so the spot's size must carry its
  // scale. A box 1 wide at scale 3 gives a half width of 1.5: a corner 1.6 from the centre is
  // outside.
  Vector3 zoneHalf = Vector3::Scale(box->size, z.lossyScale()) * 0.5f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      Vector3 corner = car.TransformPoint(body->center + Vector3{sx * half.x, 0, sz * half.z});
      Vector3 local = Quaternion::Inverse(z.rotation()) * (corner - z.TransformPoint(box->center));
      // One corner outside is enough to refuse. Height is not compared, so the car's box may stand
      // above or below the spot's.
      if (std::abs(local.x) > zoneHalf.x || std::abs(local.z) > zoneHalf.z) return false;
    }
  return true;
}

void failsuccess::Success(Collider& spot) {
  Debug::Log("COllider success");
  // Set before anything else, so further stay callbacks cannot report the success twice.
  checker = true;
  parked = true;
  Game_Dialog* d = Game_Dialog::instance.get().get();
  if (d) d->OnSuccessAfter();
  SetActive(rotateCamera, true);
  SetActive(player, true);
  GameObject& zone = spot.gameObject();
  if (auto* animator = zone.GetComponent<Animator>()) animator->set_enabled(true);
  Freeze();
  if (d) d->ClearUI();
  // GetChild(0) needs at least one child, hence the count test.
  if (zone.transform().childCount() > 0) zone.transform().GetChild(0)->gameObject().SetActive(true);
  if (auto* box = zone.GetComponent<BoxCollider>()) box->set_enabled(false);
}

void failsuccess::Freeze() {
  if (Rigidbody* rb = GetComponent<Rigidbody>()) rb->isKinematic = true;
}
