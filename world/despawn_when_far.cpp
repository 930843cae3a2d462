/*
 * Removes its object once it is far away and unseen, and lowers the matching population count when
 * destroyed.
 */
#include "world/despawn_when_far.h"

#include "world/ai_contoller.h"

void DespawnWhenFar::Bind(MethodTable<DespawnWhenFar>& m) {
  m.Field("clearDistance", &DespawnWhenFar::clearDistance);
  m.Field("myRoot", &DespawnWhenFar::myRoot);
  m.Field("myBody", &DespawnWhenFar::myBody);
  m.Field("human", &DespawnWhenFar::human);
  m.Field("vehicle", &DespawnWhenFar::vehicle);
  m.Field("countUpdated", &DespawnWhenFar::countUpdated);
}

void DespawnWhenFar::Update() {
  AIContoller* ai = AIContoller::manager.get().get();
  if (!ai || !ai->player) return;
  const float far = Vector3::Distance(transform().position(), ai->player->transform().position());
  // With no myBody the distance alone decides; at exactly clearDistance the object still stays.
  if (far <= clearDistance || (myBody && myBody->isVisible())) return;
  Destroy(myRoot ? myRoot.get() : &gameObject());
}

// The count is given back here and not in Update, so that an object destroyed by other code is
// counted off too.
void DespawnWhenFar::OnDestroy() {
  if (countUpdated) return;
  countUpdated = true;
  AIContoller* ai = AIContoller::manager.get().get();
  if (!ai) return;
  // Never below nothing, whatever made the object.
  if (human && ai->currentHumans > 0) --ai->currentHumans;
  if (vehicle && ai->currentVehicles > 0) --ai->currentVehicles;
}
