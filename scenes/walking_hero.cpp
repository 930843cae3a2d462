#include "scenes/walking_hero.h"

#include "platform/animation/animator.h"
#include "platform/level/level_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"
#include "world/camera_controller.h"
#include "world/commented_third_person_controller.h"

namespace scenes {

WalkingHero BuildWalkingHero(Runtime& rt, const LevelData& level) {
  const LevelSpawn* start = level.FindSpawn("PlayerSpawn");
  const Vector3 at = start ? start->position : Vector3{};
  const Quaternion facing = start ? Quaternion::Euler(start->rotation) : Quaternion{};
  GameObject& hero = rt.CreateObject("Hero");
  hero.tag = "Player";
  hero.transform().SetPositionAndRotation(at, facing);
  ModelLibrary::Get().BuildInto("hero", hero);
  // What he walks with: a capsule of his height, standing on the ground.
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
  return {&hero, &eye};
}

}  // namespace scenes
