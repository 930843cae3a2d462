#pragma once
// What the game itself shows over its world, in drawing order: the 3D texts where the camera
// sees them, the canvases, what OnGUI recorded and the simulated ads. The window adds its own
// overlays (F1, F3) after this; the render benchmark draws exactly this.
#include "app/window/ui_painter.h"

class AdNetworkSimulation;
class Runtime;
struct ImDrawList;

namespace window {

class AdOverlay;
class WorldRenderer;

void PaintGameScreen(ImDrawList* dl, Runtime& rt, WorldRenderer& world, const UiPaintState& state,
                     AdOverlay& ads, AdNetworkSimulation* adSimulation, int width, int height,
                     const UiTheme& theme);

}  // namespace window
