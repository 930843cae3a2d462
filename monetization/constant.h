#pragma once
// Shared game constants and the design-event log helper of the ad event kinds.
#include <string>

#include "platform/engine/run_static.h"

struct Constant {
  // Nothing in the game sets it, so the helper below stays silent unless a caller does.
  static inline RunStatic<bool> firebaseInitialized{"Constant.firebaseInitialized", false};

  // Makes `eventName` safe as an event name (":" and "." become "_") and, while
  // firebaseInitialized, writes "event Is:: " + the name to the log. Sends nothing.
  static void LogDesignEvent(std::string eventName);
};
