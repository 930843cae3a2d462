/*
 * Turns the state of the object's walking and flying controllers into one-shots and a wind loop.
 * Awake makes two voices, one for steps, landings and take-offs and one for the wind; Start looks
 * up the controllers, either of which may be absent. LateUpdate compares this frame with the last
 * to catch take-offs and landings, and adds up ground distance to time the steps.
 */
#include "platform/kits/sound/character_sound.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/sound/sound_voice.h"

void CharacterSound::Bind(MethodTable<CharacterSound>& m) {
  m.Field("stepClip", &CharacterSound::stepClip);
  m.Field("landClip", &CharacterSound::landClip);
  m.Field("takeOffClip", &CharacterSound::takeOffClip);
  m.Field("windClip", &CharacterSound::windClip);
  m.Field("strideLength", &CharacterSound::strideLength, {Unit::Metres, 0.1, 10});
  m.Field("minStepSpeed", &CharacterSound::minStepSpeed, {Unit::MetresPerSecond, 0, 20});
  m.Field("windFullSpeed", &CharacterSound::windFullSpeed, {Unit::MetresPerSecond, 0.1, 200});
  m.Field("steps", &CharacterSound::steps);
  m.Field("flying", &CharacterSound::flying);
  m.Field("windLevel", &CharacterSound::windLevel);
}

void CharacterSound::Awake() {
  feet_ = &sound_kit::MakeVoice(gameObject(), "", 3, 40);
  wind_ = &sound_kit::MakeVoice(gameObject(), windClip, 3, 40);
}

void CharacterSound::Start() {
  walker_ = Ref(GetComponent<ThirdPersonController>());
  flyer_ = Ref(GetComponent<FlyingController>());
}

void CharacterSound::OnDisable() {
  if (wind_) wind_->Stop();
  windLevel = 0;
}

void CharacterSound::LateUpdate() {
  if (!feet_) return;
  flying = flyer_ && flyer_->isActiveAndEnabled() && flyer_->inFlight();
  if (flying && !wasFlying_) feet_->PlayOneShot(takeOffClip, 0.8f);
  wasFlying_ = flying;

  // The wind of flight follows the speed through the air.
  const float airSpeed = flying ? flyer_->velocity.magnitude() : 0.0f;
  // The 0.15 base keeps slow flight audible. With windFullSpeed at 30, 15 m/s gives 0.65 and 25.5
  // m/s already reaches 1.
  windLevel = flying ? std::clamp(0.15f + airSpeed / windFullSpeed, 0.0f, 1.0f) : 0.0f;
  sound_kit::Drive(*wind_, flying, 0.7f * windLevel, 0.8f + 0.5f * windLevel);

  if (flying || !walker_ || !walker_->isActiveAndEnabled()) {
    stride_ = 0;
    // Flight clears the flag, so coming down from it onto the ground plays the landing clip; with
    // no active walker it is set, so the walker's return makes no thump.
    wasGrounded_ = !flying;
    return;
  }
  const bool grounded = walker_->isGrounded;
  if (grounded && !wasGrounded_) feet_->PlayOneShot(landClip, 0.7f);
  wasGrounded_ = grounded;
  const float speed = walker_->planarVelocity.magnitude();
  if (!grounded || speed < minStepSpeed) {
    stride_ = std::min(stride_, strideLength * 0.5f);  // the first step comes soon after starting
    return;
  }
  // A run's stride is longer than a walk's, but its steps still come faster.
  const float stride = strideLength * std::clamp(0.8f + speed / 12.0f, 0.8f, 1.6f);
  stride_ += speed * Time::deltaTime();
  if (stride_ >= stride) {
    // Subtracting instead of zeroing carries the overshoot into the next step, so the pace doesn't
    // drift with the frame rate.
    stride_ -= stride;
    ++steps;
    feet_->PlayOneShot(stepClip, std::clamp(0.35f + speed / 15.0f, 0.35f, 0.9f));
  }
}
