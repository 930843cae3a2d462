/*
 * Paints the game's 2D layers into one draw list, where later calls cover earlier ones, so the
 * order of the calls is the stacking order.
 */
#include "app/window/screen_painter.h"

#include "app/window/ad_overlay.h"
#include "app/window/ui_layout.h"
#include "app/window/world_renderer.h"
#include "platform/ui/gui.h"

namespace window {

void PaintGameScreen(ImDrawList* dl, Runtime& rt, WorldRenderer& world, const UiPaintState& state,
                     AdOverlay& ads, AdNetworkSimulation* adSimulation, int width, int height,
                     const UiTheme& theme) {
  world.PaintTextMeshes(dl, rt, width, height, theme);
  UiLayout layout = LayoutUi(rt, width, height);
  PaintUi(dl, layout, state, theme);
  // A runtime without a GuiService simply has no such layer; the ads still follow.
  if (GuiService* gui = rt.FindService<GuiService>())
    PaintGui(dl, gui->gui(), width, height, rt.screenWidth(), rt.screenHeight(), theme);
  ads.Paint(dl, adSimulation, width, height, theme);
}

}  // namespace window
