#pragma once
// Developer read-out of the smoothed frame time and rate at the top-left corner.
#include <string>

#include "platform/engine/engine.h"

class Gui;

class fpsDisplay : public Behaviour {
 public:
  // Smoothed frame time in seconds.
  float deltaTime = 0;

  static void Bind(MethodTable<fpsDisplay>& m) { m.Field("deltaTime", &fpsDisplay::deltaTime); }

  void Update() override;
  void OnGUI(Gui& gui) override;

  // "16.7 ms (60 fps)" for the current smoothed frame time.
  std::string ReadOut() const;
};
