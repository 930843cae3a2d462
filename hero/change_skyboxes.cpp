/*
 * Stores the choice run-wide, then shows its environment and hides the others.
 */
#include "hero/change_skyboxes.h"

#include "hero/hero_look.h"

void changeSkyboxes::checkSkyboxIndex(int v) {
  skyboxIndex = v;
  hero_look::ShowOnly(Selected_Skybox, v);
}
