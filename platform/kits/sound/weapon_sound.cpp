/*
 * Turns the counts and flags kept by the launcher and its rounds into sound. The gun half compares
 * the launcher's running total with the one it last saw and plays a single report for the
 * difference. The round half decides as it is destroyed, from the state of its shell, which clip
 * to leave at that spot.
 */
#include "platform/kits/sound/weapon_sound.h"

#include "platform/audio/audio.h"
#include "platform/kits/sound/sound_voice.h"
#include "platform/kits/weapons/weapon_launcher.h"
#include "platform/kits/weapons/weapon_shell.h"

void WeaponSound::Bind(MethodTable<WeaponSound>& m) {
  m.Field("shotClip", &WeaponSound::shotClip);
  m.Field("volume", &WeaponSound::volume, {Unit::Ratio, 0, 1});
  m.Field("shots", &WeaponSound::shots);
}

void WeaponSound::Awake() { voice_ = &sound_kit::MakeVoice(gameObject(), "", 8, 150); }

void WeaponSound::Start() {
  launcher_ = Ref(GetComponent<WeaponLauncher>());
  // Shots counted before this point are taken as heard, so the first LateUpdate does not report
  // them.
  if (launcher_) shotsSeen_ = launcher_->shotsFired;
}

void WeaponSound::LateUpdate() {
  if (!launcher_ || !voice_) return;
  // Several rounds in one frame (a fast gun on a slow frame) make one louder report.
  const int fired = launcher_->shotsFired - shotsSeen_;
  shotsSeen_ = launcher_->shotsFired;
  if (fired <= 0) return;
  shots += fired;
  if (voice_->isActiveAndEnabled()) voice_->PlayOneShot(shotClip, volume * (fired > 1 ? 1.2f : 1.0f));
}

void ShellSound::Bind(MethodTable<ShellSound>& m) {
  m.Field("blastClip", &ShellSound::blastClip);
  m.Field("impactClip", &ShellSound::impactClip);
  m.Field("volume", &ShellSound::volume, {Unit::Ratio, 0, 1});
}

void ShellSound::OnDestroy() {
  auto* shell = GetComponent<WeaponShell>();
  // An age equal to LifeTime already counts as run out, so the shell must have exploded before
  // that to be heard.
  if (!shell || !shell->exploded || shell->age >= shell->LifeTime) return;
  const bool blast = shell->ExplosionRadius > 0;
  sound_kit::PlayAt(runtime(), blast ? blastClip : impactClip, transform().position(),
                    blast ? volume : volume * 0.5f, blast ? 10.0f : 4.0f, blast ? 250.0f : 60.0f);
}
