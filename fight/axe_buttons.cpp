/*
 * Each frame turns three touch buttons into calls on the ThrowController, then sets the buttons,
 * crosshair and camera from the state those calls leave. Input is handled before display, so a
 * press can change the screen in the same frame.
 */
#include "fight/axe_buttons.h"

#include "fight/throw_controller.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/controllers/player_cameras.h"

void AxeButtons::Bind(MethodTable<AxeButtons>& m) {
  m.Field("thrower", &AxeButtons::thrower);
  m.Field("aimButton", &AxeButtons::aimButton);
  m.Field("throwButton", &AxeButtons::throwButton);
  m.Field("recallButton", &AxeButtons::recallButton);
  m.Field("camera", &AxeButtons::camera);
}

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  // Update calls this every frame, so SetActive runs only on a real change.
  if (o && o->activeSelf() != on) o->SetActive(on);
}
}  // namespace

void AxeButtons::Update() {
  ThrowController* axe = thrower.get();
  if (!axe) return;
  const FlyingController* fly = axe->GetComponent<FlyingController>();
  const bool flying = fly && fly->inFlight();
  if (flying && axe->throwit) axe->throwaxe();  // no aiming in the air
  if (!flying && TouchInput::GetButtonDown("Aim")) axe->throwaxe();
  if (axe->aiming && axe->hasWeapon && TouchInput::GetButtonDown("Throw")) axe->throwaxe1();
  if (TouchInput::GetButtonDown("Recall")) axe->Recall();

  // While pulling is set, inHand is false and recall is barred too, so all three buttons are
  // hidden.
  const bool inHand = axe->hasWeapon && !axe->pulling;
  Show(aimButton, inHand && !flying);
  Show(throwButton, inHand && axe->aiming);
  Show(recallButton, !axe->hasWeapon && !axe->pulling);
  Show(axe->CrossChair, axe->aiming);
  if (camera) camera->followFacing = axe->aiming;
}
