/*
 * Lets ad code reach the fill image and the audio listener without including the UI and audio
 * headers.
 */
#include "monetization/ad_ui_bridge.h"

#include "platform/audio/audio.h"
#include "platform/ui/ui.h"

void SetImageFill(const Ref<Image>& image, float amount) {
  if (image) image->fillAmount = amount;
}

void SetAudioListenerPaused(bool paused) { AudioListener::SetPause(paused); }
