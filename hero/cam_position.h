#pragma once
// Puts a screen's camera on its view when the screen is shown.
#include <vector>

#include "platform/engine/engine.h"

class camPosition : public Behaviour {
 public:
  // Scene data; only the first view is used.
  Ref<GameObject> mCam;
  std::vector<Vector3> pos;  // local positions
  std::vector<Vector3> rot;  // local Euler angles, degrees
  float moveSeconds = 1.0f;

  static void Bind(MethodTable<camPosition>& m) {
    m.Field("mCam", &camPosition::mCam);
    m.Field("pos", &camPosition::pos);
    m.Field("rot", &camPosition::rot);
    m.Field("moveSeconds", &camPosition::moveSeconds);
  }

  void OnEnable() override;
};
