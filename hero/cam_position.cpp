/*
 * Each enable glides the camera from wherever it stands to view 0.
 */
#include "hero/cam_position.h"

#include "hero/hero_look.h"

void camPosition::OnEnable() {
  if (!mCam || pos.empty() || rot.empty()) return;
  hero_look::MoveCamera(*mCam, pos[0], rot[0], moveSeconds);
}
