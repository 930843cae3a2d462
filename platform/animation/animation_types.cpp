/*
 * Registers the Animator and the legacy Animation component types together.
 */
#include "platform/animation/animation_types.h"

#include "platform/animation/animator.h"

void RegisterAnimationTypes() {
  RegisterType<Animator>();
  RegisterType<Animation>();
}
