// The sandbox: a test yard built entirely from data/levels/sandbox.json, with the hero at its
// start pose and an orbit camera behind him. Designers try level data here; QA drives the
// hero across it.
#include "platform/animation/animator.h"
#include "platform/level/level_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"
#include "scenes/scene_builders.h"
#include "world/camera_controller.h"
#include "world/commented_third_person_controller.h"

namespace scenes {

void BuildSandboxScene(Runtime& rt) {
  const LevelData level = LoadLevel(LevelFile("sandbox"));
  BuildLevel(rt, level);
  RenderSettings::SetAmbientLight({0.35f, 0.37f, 0.42f, 1});

  // The hero at the start pose (the level's middle when the file has none).
  const LevelSpawn* start = level.FindSpawn("PlayerSpawn");
  const Vector3 at = start ? start->position : Vector3{};
  const Quaternion facing = start ? Quaternion::Euler(start->rotation) : Quaternion{};
  GameObject& hero = rt.CreateObject("Hero");
  hero.tag = "Player";
  hero.transform().SetPositionAndRotation(at, facing);
  ModelLibrary::Get().BuildInto("hero", hero);
  // What he walks with: a capsule of his height, standing on the ground, moved with the keys
  // or a pad relative to the camera.
  auto& body = hero.AddComponent<CharacterController>();
  body.height = 1.8f;
  body.radius = 0.35f;
  body.center = {0, 0.9f, 0};
  hero.AddComponent<Animator>().SetController(
      CommentedThirdPersonController::MakeAnimatorController());
  hero.AddComponent<CommentedThirdPersonController>();

  // The orbit camera: a rig at the hero that turns with the look axes, the camera behind it.
  GameObject& rig = rt.CreateObject("CameraRig");
  rig.transform().SetPositionAndRotation(at, facing);
  rig.AddComponent<CommentedCameraController>();
  GameObject& eye = rt.CreateObject("Main Camera", &rig.transform());
  eye.tag = "MainCamera";
  eye.transform().SetLocalPositionAndRotation({0, 2.2f, -6.5f}, Quaternion::Euler(12, 0, 0));
  eye.AddComponent<Camera>();
}

}  // namespace scenes
