#pragma once
// The selection screens' turntable: the camera orbits the shown hero or vehicle, drifting
// slowly on its own and turning with the player's drag.
#include "platform/engine/engine.h"
#include "platform/render/render.h"

class Rotate : public Behaviour {
 public:
  // Scene data.
  Ref<GameObject> vehicleRoot;  // orbited about the world up axis through it
  float cameraRotateSpeed = 5;
  bool checkbutton = false;  // mouse mode instead of touch mode

  // Working state: the current turn, degrees per frame.
  float x = 0;

  static void Bind(MethodTable<Rotate>& m);

  void Start() override;
  void Update() override;

 private:
  // Its own camera (on the object or below it), else the main camera.
  Camera* ViewCamera();
  Ref<Camera> camera_;
};
