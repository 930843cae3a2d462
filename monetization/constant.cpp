/*
 * Rewrites its own copy of the event name, leaving the caller's string unchanged, and logs the
 * result conditionally.
 */
#include "monetization/constant.h"

#include <algorithm>

#include "platform/engine/log.h"

void Constant::LogDesignEvent(std::string eventName) {
  std::replace(eventName.begin(), eventName.end(), ':', '_');
  std::replace(eventName.begin(), eventName.end(), '.', '_');
  if (firebaseInitialized) Debug::Log("event Is:: " + eventName);
}
