/*
 * Sets up positioned audio sources, on an existing object or on a temporary one, and keeps loops
 * in step with an on/off flag. PlayAt builds its source with MakeVoice on a new object, which it
 * schedules for destruction shortly after the clip's length.
 */
#include "platform/kits/sound/sound_voice.h"

#include <algorithm>

namespace sound_kit {

AudioSource& MakeVoice(GameObject& owner, const std::string& loopClip, float minDistance,
                       float maxDistance) {
  auto& s = owner.AddComponent<AudioSource>();
  s.playOnAwake = false;
  s.pausesWithGame = true;
  s.spatialBlend = 1;
  s.minDistance = minDistance;
  s.maxDistance = maxDistance;
  if (!loopClip.empty()) {
    s.SetClip(loopClip);
    s.loop = true;
  }
  return s;
}

void PlayAt(Runtime& rt, const std::string& clip, Vector3 position, float volume,
            float minDistance, float maxDistance) {
  GameObject& o = rt.CreateObject("One shot audio");
  o.transform().SetPosition(position);
  AudioSource& s = MakeVoice(o, "", minDistance, maxDistance);
  AudioClipPtr c = AudioClip::Get(clip);
  s.PlayOneShot(c, volume);
  // Game time: the sound is held with the game, so its object waits as long.
  rt.Destroy(&o, (c ? c->length : 1.0f) + 0.1f);
}

void Drive(AudioSource& voice, bool on, float volume, float pitch) {
  if (!on) {
    if (voice.isPlaying()) voice.Stop();
    return;
  }
  // Set before Play, so a loop starts at the right level, and on each call, so one already playing
  // follows the changes without restarting.
  voice.volume = std::clamp(volume, 0.0f, 1.0f);
  voice.pitch = std::max(0.05f, pitch);
  if (!voice.isPlaying() && voice.isActiveAndEnabled()) voice.Play();
}

}  // namespace sound_kit
