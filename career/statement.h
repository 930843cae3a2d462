#pragma once
// The briefing panel: types the opening briefing and each later stage line one character at
// a time (game time, so a pause halts it), with the typing sound; its two buttons start the
// level or resume play. CareerGM_Statement is the simpler panel's start button.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class Statement : public Behaviour {
 public:
  static inline RunStatic<Ref<Statement>> instance{"Statement.instance"};

  // Scene data.
  Ref<GameObject> statementPanel, startBtnBottm, startBtnHead;
  Ref<Text> missionbottom, missionhead, levelnumber;
  std::vector<std::string> bottomstatements, headstatements;
  AudioClipPtr buttonSound;

  // Working state.
  int level = 0;
  int levelindex = 0;
  int n = 0;
  float wait_0 = 0.5f, wait_1 = 0.07f, wait_2 = 1.0f;

  static void Bind(MethodTable<Statement>& m);

  void Start() override;
  void missionStatement();
  void newMissionStatement();
  void startMissionBottom();
  void startMissionHead();

 private:
  Routine Type(bool bottom);
  RoutineHandle typing_;
};

class CareerGM_Statement : public Behaviour {
 public:
  Ref<GameObject> statementPanel;
  static void Bind(MethodTable<CareerGM_Statement>& m);
  void startMissionBottom();
};
