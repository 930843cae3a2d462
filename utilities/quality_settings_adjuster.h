#pragma once
// Keeps gameplay smooth on weak phones: while the frame rate stays under 20 fps for a while,
// the rendering resolution steps down (90%, 80%, 70%, 60% of the device's own) and the choice
// is remembered, so the next gameplay scene starts at it. The main menu restores the original.
#include <string>

#include "platform/engine/engine.h"

class Gui;

enum class SceneType { Mainmenu = 0, Gameplay = 1 };

class QualitySettingsAdjuster : public Behaviour {
 public:
  static constexpr int FPS_BOX_WIDTH = 420;
  static constexpr int FPS_BOX_HEIGHT = 64;
  static constexpr float kLowFrameRate = 20.0f;
  static constexpr float kFixedStep = 0.0334f;

  // Scene data.
  SceneType thisSceneType = SceneType::Mainmenu;
  float timerForFPS_Low = 5.0f;  // seconds under 20 fps that cost one step
  float updateRate = 1.0f;       // measurements per second
  bool showFpsInCorner = false;  // developer read-out, drawn by OnGUI when on

  // Working state.
  float currentFrameRate = 0;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;  // 0: the first frame already gives a measurement
  int counter = 0;
  float timer = 0;
  float screenWidth = 0, screenHeight = 0;

  static void Bind(MethodTable<QualitySettingsAdjuster>& m) {
    m.Add("AdjustResolution", &QualitySettingsAdjuster::AdjustResolution);
    m.Add("UseOptimalResolution", &QualitySettingsAdjuster::UseOptimalResolution);
    m.Add("UseOriginalResolution", &QualitySettingsAdjuster::UseOriginalResolution);
    m.Add("QualityChange", &QualitySettingsAdjuster::QualityChange);
    m.Field("thisSceneType", &QualitySettingsAdjuster::thisSceneType);
    m.Field("timerForFPS_Low", &QualitySettingsAdjuster::timerForFPS_Low);
    m.Field("updateRate", &QualitySettingsAdjuster::updateRate);
    m.Field("showFpsInCorner", &QualitySettingsAdjuster::showFpsInCorner);
    m.Field("currentFrameRate", &QualitySettingsAdjuster::currentFrameRate);
    m.Field("accum", &QualitySettingsAdjuster::accum);
    m.Field("frames", &QualitySettingsAdjuster::frames);
    m.Field("timeleft", &QualitySettingsAdjuster::timeleft);
    m.Field("counter", &QualitySettingsAdjuster::counter);
    m.Field("timer", &QualitySettingsAdjuster::timer);
    m.Field("screenWidth", &QualitySettingsAdjuster::screenWidth);
    m.Field("screenHeight", &QualitySettingsAdjuster::screenHeight);
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI(Gui& gui) override;

  // One step down, chosen by `counter`; nothing once the four steps are used.
  void AdjustResolution();
  // The remembered reduced resolution, when there is one.
  void UseOptimalResolution();
  // The device's original resolution, when it has been stored.
  void UseOriginalResolution();
  // Back to the original resolution and forget the reduced one: the steps start over.
  void QualityChange();
  // Frame rate, step and resolutions in a box at the top-left corner.
  void ShowFpsInCorner(Gui& gui);
  std::string FpsCornerText() const;

 private:
  void ReadOriginals();
};
