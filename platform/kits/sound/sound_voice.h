#pragma once
// The sound kit's shared helpers: a gameplay source of its own on an object, heard from
// where the object stands and held with the game, and a one-shot left behind at a point.
#include <string>

#include "platform/audio/audio.h"

namespace sound_kit {

// A new source on `owner` for one sound of a component: positioned, paused with the game,
// not started on its own. `loopClip` empty: a source for one-shots only.
AudioSource& MakeVoice(GameObject& owner, const std::string& loopClip, float minDistance,
                       float maxDistance);

// A one-shot heard from `position` that outlives whatever made it (a shell, a wreck).
void PlayAt(Runtime& rt, const std::string& clip, Vector3 position, float volume,
            float minDistance = 6, float maxDistance = 150);

// Keeps a loop going while `on` with the given volume and pitch; stops it otherwise.
void Drive(AudioSource& voice, bool on, float volume, float pitch);

}  // namespace sound_kit
