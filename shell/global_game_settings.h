#pragma once
// The fight level handed to the combat kit, chosen on the fight level screens and the
// level-start routines, read when the fight scene starts.
#include "platform/engine/run_static.h"

class GlobalGameSettings {
 public:
  static inline RunStatic<int> currentLevelId{"GlobalGameSettings.currentLevelId", 0};
};
