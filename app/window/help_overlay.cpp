/*
 * Draws a one-line key reminder in the bottom left corner or, once toggled open, a window whose
 * rows are fetched from InputBridge::Help on each frame.
 */
#include "app/window/help_overlay.h"

#include <imgui.h>

namespace window {

void HelpOverlay::Draw(Runtime& rt, const InputBridge& input, bool hint) {
  if (!open_) {
    if (hint && rt.realtimeSinceStartup() < 8) {
      ImDrawList* dl = ImGui::GetForegroundDrawList();
      ImVec2 size = ImGui::GetIO().DisplaySize;
      const char* text = "F1 help   F3 developer overlay   F5 restart";
      ImVec2 t = ImGui::CalcTextSize(text);
      // The box leaves 6 pixels beside the text and 4 above and below it.
      dl->AddRectFilled(ImVec2(4, size.y - t.y - 12), ImVec2(t.x + 16, size.y - 4),
                        IM_COL32(0, 0, 0, 170), 4);
      dl->AddText(ImVec2(10, size.y - t.y - 8), IM_COL32(255, 255, 255, 230), text);
    }
    return;
  }
  ImVec2 display = ImGui::GetIO().DisplaySize;
  // The 0.5 pivot puts the window's middle on the display's middle. Being applied only on
  // appearing, it lets the user drag the window afterwards.
  ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowBgAlpha(0.92f);
  if (!ImGui::Begin("Help (F1)", &open_,
                    ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
    ImGui::End();
    return;
  }
  ImGui::TextUnformatted("Mouse and keyboard stand in for the phone's touch screen.");
  ImGui::Separator();
  if (ImGui::BeginTable("keys", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV)) {
    for (const KeyHelp& k : input.Help(rt)) {
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      ImGui::TextUnformatted(k.keys.c_str());
      ImGui::TableSetColumnIndex(1);
      ImGui::TextUnformatted(k.meaning.c_str());
    }
    ImGui::EndTable();
  }
  ImGui::End();
}

}  // namespace window
