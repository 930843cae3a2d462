#pragma once
// World-space objective markers: a HudMarker on an object shows where it is on screen with
// its label and distance, and, when it is behind the camera or off screen, sits at the screen
// edge pointing the way. The distance is measured from the player (HudMarkers::measuredFrom,
// set by the scene), or from the camera when there is none. HudMarkers::HideAll / ShowAll switch every marker (the game hides
// them on panels and cut scenes); each marker's showMarker switches that one.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/gui.h"

class HudMarker : public Behaviour {
 public:
  // Scene data.
  std::string label;            // "FIRE", "RESCUE", ...
  Vector3 offset{0, 2.5f, 0};  // above the object's feet
  bool showMarker = true;       // this marker's own switch
  Color color{1, 0.8f, 0.1f, 1};
  float edgeMargin = 40;  // pixels kept from the screen edge
  // Share of the screen's height kept clear at the top, where the banners and the pause
  // button sit.
  float topClear = 0.14f;

  // Working state, each frame after the cameras moved.
  Vector2 screenPoint;  // pixels from the lower-left corner, clamped to the edges when off screen
  bool onScreen = false;
  bool shown = false;  // drawn this frame
  float distance = 0;  // metres from the player (or the camera)
  Rect labelRect;      // where the label went this frame (OnGUI's y down), clear of the others

  static void Bind(MethodTable<HudMarker>& m);

  void LateUpdate() override;
  void OnGUI(Gui& gui) override;
  void SetShown(bool on) { showMarker = on; }
};

// The kit's switches for every marker at once.
struct HudMarkers {
  static inline RunStatic<bool> hidden{"HudMarkers.hidden", false};
  // Whom the distances are measured from: the hero the player steers.
  static inline RunStatic<Ref<GameObject>> measuredFrom{"HudMarkers.measuredFrom"};
  // The labels drawn so far this frame, so the next one goes where it overlaps none.
  static inline RunStatic<std::vector<Rect>> placed{"HudMarkers.placed"};
  static inline RunStatic<int> placedFrame{"HudMarkers.placedFrame", -1};
  static void HideAll() { hidden = true; }
  static void ShowAll() { hidden = false; }
};
