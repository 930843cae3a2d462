#pragma once
// Level choices that outlive a scene for the rest of the run (not persisted).
#include "platform/engine/run_static.h"

class Global_Script {
 public:
  // Parking level chosen on the parking level screen.
  static inline RunStatic<int> CurrLevelIndexParking{"Global_Script.CurrLevelIndexParking", 0};
  // Mission level played in the stand-alone mission scene, set by the mission giver met.
  static inline RunStatic<int> CurrLevelPlay{"Global_Script.CurrLevelPlay", 0};
  // Number of the briefing stage line to type next.
  static inline RunStatic<int> CurrStatement{"Global_Script.CurrStatement", 0};
  // Level number shown by the mission scene's briefing title.
  static inline RunStatic<int> CurrLevelIndex{"Global_Script.CurrLevelIndex", 0};
};
