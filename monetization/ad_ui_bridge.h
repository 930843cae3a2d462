#pragma once
// The two screen and sound facilities the ad service touches: the loading panel's fill
// image and the global audio listener's pause.
#include "platform/engine/ref.h"

class Image;

// Sets the image's fill amount; nothing when the image is gone.
void SetImageFill(const Ref<Image>& image, float amount);
// Pauses or resumes every sound (the global audio listener).
void SetAudioListenerPaused(bool paused);
