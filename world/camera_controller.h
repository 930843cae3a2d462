#pragma once
// The mouse-look orbit camera: it sits at the player's position raised by its start height,
// turns with the look axes (pitch kept within cameraLimit) and zooms with the wheel. Two
// variants differ only in where they read input: CameraController the touch-input kit,
// CommentedCameraController the engine.
#include <string>

#include "platform/engine/engine.h"

class OrbitCamera : public Behaviour {
 public:
  // Scene data.
  bool clickToMoveCamera = false;  // look only while the secondary button is held
  bool canZoom = true;
  float sensitivity = 5;
  Vector2 cameraLimit{-45, 40};  // lowest and highest pitch, degrees

  // Working state.
  float mouseX = 0, mouseY = 0;  // accumulated yaw and pitch
  float offsetDistanceY = 0;     // height above the player, taken at start
  Ref<GameObject> player;        // the object tagged "Player"

  static void Bind(MethodTable<OrbitCamera>& m);

  void Start() override;
  void LateUpdate() override;

 protected:
  virtual float Axis(const std::string& name) = 0;
  virtual float AxisRaw(const std::string& name) = 0;
  virtual void LockCursor() = 0;
};

class CameraController : public OrbitCamera {
 public:
  static void Bind(MethodTable<CameraController>& m) { m.Inherit<OrbitCamera>(); }

 protected:
  float Axis(const std::string& name) override;
  float AxisRaw(const std::string& name) override;
  void LockCursor() override;
};

class CommentedCameraController : public OrbitCamera {
 public:
  static void Bind(MethodTable<CommentedCameraController>& m) { m.Inherit<OrbitCamera>(); }

 protected:
  float Axis(const std::string& name) override;
  float AxisRaw(const std::string& name) override;
  void LockCursor() override;
};
