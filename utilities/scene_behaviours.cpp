/*
 * Turns an object toward its player, frees a held object before its carrier goes, and logs
 * activations.
 */
#include "utilities/scene_behaviours.h"

void TextLookAtPlayer::Update() {
  if (!player) return;
  transform().LookAt(player->transform().position());
}

void destroy_Object::Start() {
  if (obj) {
    obj->SetActive(true);
    // Detached first, because destroying this object also destroys its children.
    obj->transform().SetParent(nullptr, true);
  }
  Destroy(&gameObject(), kLifetime);
}

void DebugObjectNameOnEnable::OnEnable() { Debug::Log("OnEnable → " + gameObject().name); }
