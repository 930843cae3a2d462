/*
 * Implements three small scene effects that work independently of each other. ExplosionRadius ends
 * objects with a DamageManager around a point, dummyExplosion takes its own hierarchy apart, and
 * COLIDING_SCRIPT1 switches off objects by tag.
 */
#include "fight/explosions.h"

#include "platform/kits/weapons/damage_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

void ExplosionRadius::Bind(MethodTable<ExplosionRadius>& m) {
  // Start schedules the blast by this string, so the two spellings must stay the same.
  m.Add("Exlode", &ExplosionRadius::Exlode);
  m.Field("CenterOffset", &ExplosionRadius::CenterOffset);
  m.Field("ExplosionDelay", &ExplosionRadius::ExplosionDelay);
  m.Field("Radius", &ExplosionRadius::Radius);
  m.Field("DetectLayer", &ExplosionRadius::DetectLayer);
}

void ExplosionRadius::Exlode() {
  Vector3 center = transform().position() + CenterOffset;
  // Objects first: ending one may take others with it.
  std::vector<Ref<GameObject>> caught;
  for (Collider* c : Physics::OverlapSphere(center, Radius, DetectLayer))
    if (c) caught.push_back(Ref(&c->gameObject()));
  for (const Ref<GameObject>& o : caught) {
    // An earlier dead() may have removed this object, so the reference is tested again.
    if (!o) continue;
    if (auto* damage = o->GetComponent<DamageManager>()) damage->dead();
  }
}

void dummyExplosion::Start() {
  std::vector<Transform*> pieces{&transform()};
  // The list grows while it is walked, hence the index loop. Collecting the whole tree first
  // matters because the next loop detaches each piece from its parent.
  for (size_t i = 0; i < pieces.size(); ++i)
    for (Transform* child : pieces[i]->children()) pieces.push_back(child);
  for (Transform* t : pieces) {
    GameObject& piece = t->gameObject();
    t->SetParent(nullptr);
    auto* body = piece.GetComponent<Rigidbody>();
    if (!body) body = &piece.AddComponent<Rigidbody>();
    // The push is sideways only, up to 5 either way on x and z.
    body->AddForce({Random::Range(-5.0f, 5.0f), 0, Random::Range(-5.0f, 5.0f)}, ForceMode::Impulse);
    Destroy(&piece, 5.0f);
  }
}

void COLIDING_SCRIPT1::OnTriggerEnter(Collider& other) {
  if (other.gameObject().CompareTag("Hitter")) other.gameObject().SetActive(false);
}
