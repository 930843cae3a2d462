/*
 * Plays a looping clip through an AudioSource that Awake adds to the same object. OnEnable copies
 * the settings to it and starts it; LateUpdate then polls yieldTo, pausing or resuming the loop to
 * match.
 */
#include "platform/kits/sound/background_music.h"

#include "platform/audio/audio.h"

void BackgroundMusic::Bind(MethodTable<BackgroundMusic>& m) {
  m.Field("clip", &BackgroundMusic::clip);
  m.Field("volume", &BackgroundMusic::volume, {Unit::Ratio, 0, 1});
  m.Field("pausesWithGame", &BackgroundMusic::pausesWithGame);
  m.Field("yieldTo", &BackgroundMusic::yieldTo);
}

void BackgroundMusic::Awake() {
  voice_ = &gameObject().AddComponent<AudioSource>();
  voice_->playOnAwake = false;
  voice_->loop = true;
  voice_->SetClip(clip);
}

void BackgroundMusic::OnEnable() {
  if (!voice_) return;
  voice_->pausesWithGame = pausesWithGame;
  voice_->volume = volume;
  if (voice_->isActiveAndEnabled()) voice_->Play();
}

void BackgroundMusic::OnDisable() {
  if (voice_) voice_->Stop();
}

bool BackgroundMusic::playing() const { return voice_ && voice_->isPlaying(); }

void BackgroundMusic::LateUpdate() {
  if (!voice_) return;
  const bool yield = yieldTo && yieldTo.get() != voice_ && yieldTo->isPlaying();
  if (yield && voice_->isPlaying()) voice_->Pause();
  if (!yield && !voice_->isPlaying()) {
    // A position past zero means the loop was already under way, so it carries on from there; at
    // zero it has to be started with Play.
    if (voice_->time() > 0) voice_->UnPause();
    else if (voice_->isActiveAndEnabled()) voice_->Play();
  }
}
