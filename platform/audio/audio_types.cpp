/*
 * Registers the two sound components, AudioSource first and AudioListener second.
 */
#include "platform/audio/audio_types.h"

#include "platform/audio/audio.h"

void RegisterAudioTypes() {
  RegisterType<AudioSource>();
  RegisterType<AudioListener>();
}
