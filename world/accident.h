#pragma once
// On the moving car of a cut scene: a scripted street accident. The car runs into a
// pedestrian ("Pedestrians"): the camera cuts to the scene's first view, the pedestrian's
// walk and the car stop and the pedestrian's body parts fall. A "SwitchCam" marker on the
// car's way cuts to the first view early; a "VAN" marker ends a van's part of the scene:
// the camera goes to the second view, the pedestrian steps out and the van is gone. The
// views are the switch targets of the cut scene that runs (the career's one in the career,
// the mission scene's one otherwise), on that cut scene's camera.
#include "platform/engine/engine.h"

class Collider;

class Accident : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> otherObject;  // the pedestrian

  static void Bind(MethodTable<Accident>& m);
  void OnTriggerEnter(Collider& other) override;

 private:
  // Points the running cut scene's follow camera at its switch target `i`.
  void FollowSwitchTarget(int i);
  void KnockDown(GameObject& pedestrian);
};
