/*
 * Runs a parking level's clock and turns its expiry into a loss. Start picks the seconds from the
 * level number and leaves the clock paused; Update then subtracts frame time only while
 * isGamePaused is clear. Once the time drops below zero, Update raises the time-up text and asks
 * Game_Dialog for the failure, with isTimeOver keeping that to one request per run-out.
 */
#include "world/time_controller.h"

#include <cmath>
#include <string>

#include "platform/ui/ui.h"
#include "shell/game_dialog.h"
#include "shell/global_script.h"

void TimeController::Bind(MethodTable<TimeController>& m) {
  m.Add("starton_failtime", &TimeController::starton_failtime);
  m.Field("timeToCompleteLevels", &TimeController::timeToCompleteLevels);
  m.Field("timecounterText", &TimeController::timecounterText);
  m.Field("TimeUptext", &TimeController::TimeUptext);
  m.Field("timeToCompleteLevel", &TimeController::timeToCompleteLevel);
  m.Field("remainder", &TimeController::remainder);
}

void TimeController::Start() {
  int level = Global_Script::CurrLevelIndexParking;
  // Levels ten apart share a time: level 23 gives 3. The second modulo keeps a negative level in
  // range, so -1 gives 9.
  remainder = ((level % 10) + 10) % 10;
  if (remainder < static_cast<int>(timeToCompleteLevels.size())) {
    timeToCompleteLevel = static_cast<float>(timeToCompleteLevels[static_cast<size_t>(remainder)]);
  } else {
    // A short list in the scene data: the level still gets a clock rather than an instant loss.
    Debug::LogWarning("TimeController: no time for level " + std::to_string(level) +
                      "; giving it 120 seconds");
    timeToCompleteLevel = 120;
  }
  isTimeOver = false;
  isGamePaused = true;  // the clock waits for the start of play
}

void TimeController::Update() {
  const float t = timeToCompleteLevel;
  const int minutes = static_cast<int>(std::abs(t) / 60.0f);
  const int seconds = static_cast<int>(t) % 60;
  if (t >= 0 && !isGamePaused) timeToCompleteLevel -= Time::deltaTime();
  if (timeToCompleteLevel < 0 && !isTimeOver) {
    if (Text* up = TimeUptext.get()) {
      if (Transform* parent = up->transform().parent()) parent->gameObject().SetActive(true);
      up->text = "Time's Up You Are Late ";
    }
    if (Game_Dialog* d = Game_Dialog::instance.get().get()) d->OnFailAfter(5);
    isTimeOver = true;
  }
  // The text changes once a second; it is not rebuilt every frame.
  Text* counter = timecounterText.get();
  // The widget is compared too, so a newly assigned text is filled even when the digits have not
  // changed. For example, 75.4 seconds reads "00:01:15".
  if (counter && (minutes != shownMinutes_ || seconds != shownSeconds_ || counter != shownOn_)) {
    counter->text = "00:0" + std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") +
                    std::to_string(seconds);
    shownMinutes_ = minutes, shownSeconds_ = seconds, shownOn_ = counter;
  }
}

void TimeController::starton_failtime() {
  // Clearing isTimeOver lets this new ten-second run end in a failure of its own.
  timeToCompleteLevel = 10;
  isTimeOver = false;
  isGamePaused = false;
}
