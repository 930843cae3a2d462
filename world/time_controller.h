#pragma once
// The parking countdown: the time the level gives, shown as "00:0M:SS", paused until the
// player starts and while a dialog is up; when it runs out the time-up text shows and the
// failure dialog follows five seconds later.
#include <vector>

#include "platform/engine/engine.h"

class Text;

class TimeController : public Behaviour {
 public:
  static inline RunStatic<bool> isTimeOver{"TimeController.isTimeOver", false};
  static inline RunStatic<bool> isGamePaused{"TimeController.isGamePaused", false};

  // ---- Scene data ----
  std::vector<int> timeToCompleteLevels;  // seconds, by level number mod 10
  Ref<Text> timecounterText;
  Ref<Text> TimeUptext;

  // ---- Working state ----
  float timeToCompleteLevel = 0;
  int remainder = 0;

  static void Bind(MethodTable<TimeController>& m);

  void Start() override;
  void Update() override;
  void starton_failtime();

 private:
  int shownMinutes_ = -1, shownSeconds_ = -1;
  const Text* shownOn_ = nullptr;
};
