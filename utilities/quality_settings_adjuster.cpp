/*
 * Measures the frame rate and, in gameplay scenes, trades resolution for speed one step at a time.
 * Awake settles the original size first, because the steps are shares of it, then applies the
 * stored reduced size or, outside gameplay, the original. Update averages the rate and calls
 * AdjustResolution after enough slow time. Sizes and the step counter are kept in Prefs, which is
 * how one scene's choice reaches the next.
 */
#include "utilities/quality_settings_adjuster.h"

#include <cmath>

#include "platform/ui/gui.h"
#include "shell/profile_keys.h"

namespace {
// Share of the original resolution for each step down.
constexpr float kStepFactors[] = {0.9f, 0.8f, 0.7f, 0.6f};
}  // namespace

// The stored pair wins over the current screen size, which may already be a reduced one.
void QualitySettingsAdjuster::ReadOriginals() {
  if (Prefs::HasKey(keys::GotOriginals)) {
    int w = Prefs::GetInt(keys::OriginalResolutionWidth);
    int h = Prefs::GetInt(keys::OriginalResolutionHeight);
    if (w > 0 && h > 0) {
      screenWidth = static_cast<float>(w);
      screenHeight = static_cast<float>(h);
      return;
    }
    // Every step is a share of these: a broken pair would shrink the screen to nothing.
    Debug::LogWarning("QualitySettingsAdjuster: stored original resolution " + std::to_string(w) +
                      "x" + std::to_string(h) + " is not usable, taking the current one");
  }
  screenWidth = static_cast<float>(Screen::width());
  screenHeight = static_cast<float>(Screen::height());
  Prefs::SetInt(keys::OriginalResolutionWidth, Screen::width());
  Prefs::SetInt(keys::OriginalResolutionHeight, Screen::height());
  Prefs::SetInt(keys::GotOriginals, 1);
}

void QualitySettingsAdjuster::Awake() {
  Screen::SetFullScreen(true);
  // Must come before any SetResolution below, or a reduced size could be recorded as the original.
  ReadOriginals();
  if (thisSceneType == SceneType::Gameplay) {
    if (Prefs::HasKey(keys::ScreenResolutionWidth)) {
      Screen::SetResolution(Prefs::GetInt(keys::ScreenResolutionWidth),
                            Prefs::GetInt(keys::ScreenResolutionHeight), true);
    }
    counter = Prefs::HasKey(keys::ScreenResolutionCounter)
                  ? Prefs::GetInt(keys::ScreenResolutionCounter)
                  : 0;
  } else if (Prefs::HasKey(keys::GotOriginals)) {
    // ReadOriginals has set the key by now, even on a first run.
    UseOriginalResolution();
  }
}

void QualitySettingsAdjuster::Start() { Time::SetFixedDeltaTime(kFixedStep); }

void QualitySettingsAdjuster::Update() {
  float frameTime = Time::deltaTime();
  // A paused frame has no rate; counting it would turn the measurement into NaN.
  if (frameTime <= 0) return;
  timeleft -= frameTime;
  // Dividing the time scale by the scaled frame time gives the real rate: at scale 0.5 a real 0.05
  // s frame has deltaTime 0.025, and 0.5 / 0.025 = 20 fps.
  accum += Time::timeScale() / frameTime;
  ++frames;
  if (timeleft <= 0) {
    currentFrameRate = accum / static_cast<float>(frames);
    timeleft = 1.0f / updateRate;
    accum = 0;
    frames = 0;
  }
  // Slow time adds up over separate spells: a good measurement pauses the timer but does not clear
  // it.
  if (thisSceneType == SceneType::Gameplay && currentFrameRate < kLowFrameRate) {
    timer += frameTime;
    if (timer >= timerForFPS_Low) {
      timer = 0;
      if (counter <= 3) AdjustResolution();
    }
  }
}

void QualitySettingsAdjuster::AdjustResolution() {
  // The counter can come from Prefs and the method is also bound by name, so the array index is
  // checked here as well as in Update.
  if (counter < 0 || counter > 3) return;
  float factor = kStepFactors[counter];
  // Always taken from the original size, so steps do not compound: 1920x1080 gives 1728x972 at
  // step 0 and 1536x864 at step 1.
  int w = static_cast<int>(std::floor(screenWidth * factor));
  int h = static_cast<int>(std::floor(screenHeight * factor));
  Screen::SetResolution(w, h, true);
  Prefs::SetInt(keys::ScreenResolutionWidth, w);
  Prefs::SetInt(keys::ScreenResolutionHeight, h);
  // The first step stores the counter after its increase, the others before it: a restart
  // after two steps resumes at the second one again. Stored profiles rely on this.
  if (counter == 0) {
    ++counter;
    Prefs::SetInt(keys::ScreenResolutionCounter, counter);
  } else {
    Prefs::SetInt(keys::ScreenResolutionCounter, counter);
    ++counter;
  }
}

void QualitySettingsAdjuster::UseOptimalResolution() {
  if (!Prefs::HasKey(keys::ScreenResolutionWidth)) return;
  Screen::SetResolution(Prefs::GetInt(keys::ScreenResolutionWidth),
                        Prefs::GetInt(keys::ScreenResolutionHeight), true);
}

void QualitySettingsAdjuster::UseOriginalResolution() {
  if (!Prefs::HasKey(keys::GotOriginals)) return;
  Screen::SetResolution(Prefs::GetInt(keys::OriginalResolutionWidth),
                        Prefs::GetInt(keys::OriginalResolutionHeight), true);
}

void QualitySettingsAdjuster::QualityChange() {
  if (Prefs::HasKey(keys::GotOriginals)) {
    UseOriginalResolution();
    // The width key alone marks that a reduced size exists, so the stored height may stay behind.
    Prefs::DeleteKey(keys::ScreenResolutionWidth);
    Prefs::DeleteKey(keys::ScreenResolutionCounter);
  }
  counter = 0;
  timer = 0;
}

// The pair in brackets is the original size, the last pair the current one.
std::string QualitySettingsAdjuster::FpsCornerText() const {
  return text::FormatNumber(currentFrameRate, "0") + " :  Level " + std::to_string(counter) +
         " : (" + text::FloatToString(screenWidth) + "x" + text::FloatToString(screenHeight) +
         ") : " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height());
}

void QualitySettingsAdjuster::OnGUI(Gui& gui) {
  if (showFpsInCorner) ShowFpsInCorner(gui);
}

void QualitySettingsAdjuster::ShowFpsInCorner(Gui& gui) {
  GuiStyle style;
  style.fontSize = 22;
  style.alignment = TextAnchor::MiddleCenter;
  gui.Box(Rect(0, 0, FPS_BOX_WIDTH, FPS_BOX_HEIGHT), FpsCornerText(), style);
}
