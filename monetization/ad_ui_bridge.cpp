#include "monetization/ad_ui_bridge.h"

#include "platform/engine/engine.h"

#if __has_include("platform/ui/ui.h")
#include "platform/ui/ui.h"
#define SUPERHERO_HAS_UI 1
#endif
#if __has_include("platform/audio/audio.h")
#include "platform/audio/audio.h"
#define SUPERHERO_HAS_AUDIO 1
#endif

void SetImageFill(const Ref<Image>& image, float amount) {
#ifdef SUPERHERO_HAS_UI
  if (image) image->fillAmount = amount;
#else
  // Through the image's published "fillAmount" field, so this builds before the UI does.
  Object* target = image.block() ? image.block()->ptr : nullptr;
  auto* component = dynamic_cast<Component*>(target);
  if (!component) return;
  if (const FieldInfo* field = component->type().FindField("fillAmount")) {
    field->set(*component, text::FloatToString(amount));
  }
#endif
}

#ifdef SUPERHERO_HAS_AUDIO
namespace {
// The listener's pause switch, in whichever form the audio facade offers it.
template <class L>
void SetListenerPause(bool paused) {
  if constexpr (requires { L::SetPause(paused); }) {
    L::SetPause(paused);
  } else if constexpr (requires { L::SetPaused(paused); }) {
    L::SetPaused(paused);
  } else {
    L::pause = paused;
  }
}
}  // namespace
#endif

void SetAudioListenerPaused(bool paused) {
#ifdef SUPERHERO_HAS_AUDIO
  SetListenerPause<AudioListener>(paused);
#else
  (void)paused;  // no audio in this build: nothing is playing
#endif
}
