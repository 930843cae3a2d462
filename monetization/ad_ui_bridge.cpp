#include "monetization/ad_ui_bridge.h"

#include "platform/engine/engine.h"

#if __has_include("platform/audio/audio.h")
#include "platform/audio/audio.h"
#define SUPERHERO_HAS_AUDIO_LISTENER 1
#endif

void SetImageFill(const Ref<Image>& image, float amount) {
  // Through the image's published "fillAmount" field, so this file needs no UI header.
  Object* target = image.block() ? image.block()->ptr : nullptr;
  auto* component = dynamic_cast<Component*>(target);
  if (!component) return;
  if (const FieldInfo* field = component->type().FindField("fillAmount")) {
    field->set(*component, text::FloatToString(amount));
  }
}

void SetAudioListenerPaused(bool paused) {
#ifdef SUPERHERO_HAS_AUDIO_LISTENER
  AudioListener::pause = paused;
#else
  (void)paused;  // no audio back end in this build: nothing is playing
#endif
}
