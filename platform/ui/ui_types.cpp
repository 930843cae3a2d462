/*
 * Registers the UI components, from canvas and text to buttons and scroll areas, in a single call.
 */
#include "platform/ui/ui_types.h"

#include "platform/ui/ui.h"

void RegisterUiTypes() {
  RegisterType<Canvas>();
  RegisterType<UiRect>();
  RegisterType<ModalPanel>();
  RegisterType<Text>();
  RegisterType<Image>();
  RegisterType<TextMesh>();
  RegisterType<Button>();
  RegisterType<Slider>();
  RegisterType<InputField>();
  RegisterType<ScrollRect>();
}
