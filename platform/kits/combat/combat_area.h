#pragma once
// The part of the level the fight is in right now: fighters stay inside it and the fight
// camera stops at its ends. The wave system moves it as areas open.
#include "platform/engine/engine.h"

struct CombatBounds {
  float minX = -1000, maxX = 1000;
  float minZ = -3, maxZ = 3;

  Vector3 Clamp(Vector3 p) const {
    return {Mathf::Clamp(p.x, minX, maxX), p.y, Mathf::Clamp(p.z, minZ, maxZ)};
  }
};

struct CombatArea {
  static inline RunStatic<CombatBounds> current{"CombatArea.current"};
};
