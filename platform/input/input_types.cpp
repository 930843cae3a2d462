/*
 * Gives the engine's type registry the touch kit's stick and button.
 */
#include "platform/input/input_types.h"

#include "platform/input/input.h"

void RegisterInputTypes() {
  RegisterType<TouchJoystick>();
  RegisterType<TouchButton>();
}
