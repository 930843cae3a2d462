#pragma once
// What the ad flow puts on the screen, drawn over the game's UI: the ad service's loading
// panel, the simulated networks' banners and medium rectangles, and their full-screen ads
// (with a close button and, for rewarded ads, the countdown to the reward).
#include <string>
#include <vector>

#include "app/window/ui_layout.h"
#include "app/window/ui_painter.h"

class AdNetworkSimulation;
struct ImDrawList;

namespace window {

class AdOverlay {
 public:
  // Draws what is up now; remembers where the close button is for the pointer.
  void Paint(ImDrawList* dl, AdNetworkSimulation* ads, int width, int height, const UiTheme& theme);
  // A full-screen ad or the loading panel covers everything: true when it takes the press.
  // A release on the close button closes the ad (the reward is earned once its time is up).
  bool PointerDown(float x, float y);
  bool PointerUp(AdNetworkSimulation* ads, float x, float y);
  bool covering() const { return covering_; }
  // The icon font's glyphs the ads draw.
  static std::vector<std::string> IconNames();

 private:
  bool covering_ = false;
  bool closeVisible_ = false;
  bool closePressed_ = false;
  PixelBox close_;
};

}  // namespace window
