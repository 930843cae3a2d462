/*
 * Per-frame rules that tie the hero's stamina and hose to their gauges. The bar's fillAmount is
 * itself the stored stamina, while the fire's strength lives in FireEffect. SetHose records the
 * button, and RunFireGauge then decides whether the water counts.
 */
#include "career/hero_gauges.h"

#include "career/player_handler.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/effects/fire_effect.h"
#include "platform/ui/ui.h"

namespace hero_gauges {

bool RunStamina(GameObject* player, FlyingController* flyScript, Image* staminaBar) {
  ThirdPersonController* walker = player ? player->GetComponent<ThirdPersonController>() : nullptr;
  bool sprinting = (walker && walker->isSprinting) || (flyScript && flyScript->isSprintFlying);
  // Without a bar there is no stamina to spend, so sprinting is reported but never limited.
  if (!staminaBar) return sprinting;
  float fill = staminaBar->fillAmount;
  const float dt = Time::deltaTime();
  if (sprinting) {
    // A full bar lasts about 3.3 seconds; refilling at 0.1 a second takes ten, and two to regain
    // the sprint.
    fill -= 0.3f * dt;
    if (fill <= 0) {
      fill = 0;
      if (walker) walker->isSprinting = walker->canSprint = false;
      sprinting = false;
      if (flyScript) {
        flyScript->sprintFactor = 1;
        if (FlyingController::flying) flyScript->CheckFlight();
      }
    }
  } else {
    fill += 0.1f * dt;
    if (fill >= 0.2f) {
      if (walker) walker->canSprint = true;
      if (flyScript) flyScript->sprintFactor = 2;
    }
    if (fill >= 1) fill = 1;
  }
  staminaBar->fillAmount = fill;
  return sprinting;
}

void RunFireGauge(GameObject* player, GameObject* fireObject, Image* fireHealth, float hoseReach,
                  bool hoseHeld) {
  const float remaining = FireEffect::remainingFire;
  if (fireObject) fireObject->SetActive(remaining > 0);
  // The fire's strength runs to 100, so 40 left shows as a fill of 0.4.
  if (remaining > 0 && fireHealth) fireHealth->fillAmount = remaining / 100.0f;
  if (FireEffect* fire = FireEffect::instance.get().get()) {
    const bool near = player && Vector3::Distance(player->transform().position(),
                                                  fire->transform().position()) <= hoseReach;
    fire->hoseHitting = hoseHeld && near && !fire->objectiveComplete;
    if (HoseEffect* hose = player ? player->GetComponentInChildren<HoseEffect>() : nullptr)
      hose->hitting = fire->hoseHitting;
  }
}

void SetHose(GameObject* player, bool on) {
  if (HoseEffect* hose = player ? player->GetComponentInChildren<HoseEffect>() : nullptr) {
    hose->spraying = on;
    // Cleared here at once, without waiting for the next RunFireGauge.
    if (!on) hose->hitting = false;
  }
  Player_Handler::fireButton = on;
  if (!on) Debug::Log("fires");
}

}  // namespace hero_gauges
