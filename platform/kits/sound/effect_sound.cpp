#include "platform/kits/sound/effect_sound.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/kits/effects/fire_effect.h"
#include "platform/kits/sound/sound_voice.h"

void EffectSound::Bind(MethodTable<EffectSound>& m) {
  m.Field("fireClip", &EffectSound::fireClip);
  m.Field("waterClip", &EffectSound::waterClip);
  m.Field("volume", &EffectSound::volume, {Unit::Ratio, 0, 1});
  m.Field("level", &EffectSound::level);
}

void EffectSound::Awake() {
  // The clip follows what the object carries, known from Start on.
  voice_ = &sound_kit::MakeVoice(gameObject(), "", 6, 120);
  voice_->loop = true;
}

void EffectSound::Start() {
  fire_ = Ref(GetComponent<FireEffect>());
  hose_ = Ref(GetComponent<HoseEffect>());
  voice_->SetClip(fire_ ? fireClip : waterClip);
}

void EffectSound::OnDisable() {
  level = 0;
  if (voice_) voice_->Stop();
}

void EffectSound::LateUpdate() {
  if (!voice_) return;
  level = 0;
  if (fire_) {
    // The flames die down with the fire; once out, only smoke is left: silence.
    if (!fire_->objectiveComplete) level = std::clamp(FireEffect::remainingFire.get() / 100.0f, 0.15f, 1.0f);
  } else if (hose_) {
    if (hose_->spraying) level = hose_->hitting ? 1.0f : 0.75f;
  }
  sound_kit::Drive(*voice_, level > 0, volume * level, hose_ && hose_->hitting ? 0.92f : 1.0f);
}
