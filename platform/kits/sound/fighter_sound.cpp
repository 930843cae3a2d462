/*
 * Polls a Fighter each frame and plays one-shots on the changes it finds, keeping the last attack
 * flag, hit count and state to compare with. Awake makes the voice and Start finds the Fighter;
 * without one, LateUpdate does nothing. The read-out counters follow the events themselves,
 * whether or not Play could sound them.
 */
#include "platform/kits/sound/fighter_sound.h"

#include "platform/audio/audio.h"
#include "platform/kits/combat/fighter.h"
#include "platform/kits/sound/sound_voice.h"

void FighterSound::Bind(MethodTable<FighterSound>& m) {
  m.Field("swingClip", &FighterSound::swingClip);
  m.Field("punchClip", &FighterSound::punchClip);
  m.Field("kickClip", &FighterSound::kickClip);
  m.Field("hitClip", &FighterSound::hitClip);
  m.Field("fallClip", &FighterSound::fallClip);
  m.Field("stepClip", &FighterSound::stepClip);
  m.Field("stepSeconds", &FighterSound::stepSeconds, {Unit::Seconds, 0.05, 5});
  m.Field("volume", &FighterSound::volume, {Unit::Ratio, 0, 1});
  m.Field("swings", &FighterSound::swings);
  m.Field("landed", &FighterSound::landed);
  m.Field("hitsTaken", &FighterSound::hitsTaken);
  m.Field("falls", &FighterSound::falls);
  m.Field("steps", &FighterSound::steps);
}

bool FighterSound::IsKick(UNITSTATE move) {
  return move == UNITSTATE::KICK || move == UNITSTATE::JUMPKICK || move == UNITSTATE::GROUNDKICK;
}

void FighterSound::Awake() {
  // The fight is side-on and close: pan by position, hardly any roll-off.
  voice_ = &sound_kit::MakeVoice(gameObject(), "", 12, 60);
  voice_->spatialBlend = 0.6f;
}

void FighterSound::Start() { fighter_ = Ref(GetComponent<Fighter>()); }

void FighterSound::Play(const std::string& clip, float scale) {
  if (voice_ && voice_->isActiveAndEnabled()) voice_->PlayOneShot(clip, volume * scale);
}

void FighterSound::LateUpdate() {
  if (!fighter_) return;
  Fighter& f = *fighter_;
  // Remembered across frames, so a hit counted when no move is current still gets the sound of the
  // last one.
  if (const AttackData* move = f.currentMove()) lastMove_ = move->state;
  if (f.attacking() && !wasAttacking_) {
    ++swings;
    Play(swingClip, 0.35f);
  }
  wasAttacking_ = f.attacking();
  // A rise of several hits in one frame makes one sound and adds one to landed.
  if (f.hitsLanded > hitsSeen_) {
    ++landed;
    Play(IsKick(lastMove_) ? kickClip : punchClip, 1.0f);
  }
  hitsSeen_ = f.hitsLanded;

  const UNITSTATE s = f.state;
  if (s != lastState_) {
    if (s == UNITSTATE::HIT || s == UNITSTATE::GROUNDHIT || s == UNITSTATE::KNOCKDOWN) {
      ++hitsTaken;
      Play(hitClip, 0.6f);
    }
    // A death straight from another state gets its thud here; after KNOCKDOWNGROUNDED the thud has
    // already played, so it isn't repeated.
    if (s == UNITSTATE::KNOCKDOWNGROUNDED || (s == UNITSTATE::DEATH && lastState_ != UNITSTATE::KNOCKDOWNGROUNDED)) {
      ++falls;
      Play(fallClip, 0.9f);
    }
  }
  lastState_ = s;

  if (s == UNITSTATE::WALK || s == UNITSTATE::RUN) {
    stepTimer_ -= Time::deltaTime();
    if (stepTimer_ <= 0) {
      // With stepSeconds at 0.32, a run steps about every 0.224 s.
      stepTimer_ = s == UNITSTATE::RUN ? stepSeconds * 0.7f : stepSeconds;
      ++steps;
      Play(stepClip, 0.3f);
    }
  } else {
    stepTimer_ = 0;  // the first step lands as the walk starts
  }
}
