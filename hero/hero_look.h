#pragma once
// Small pieces the hero screens share: item lists on the model, the skin on a body, poses,
// the click, and the camera glide between views.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"

namespace hero_look {

// Shows or hides entry i of a list (nothing when i is outside it or the entry is gone).
void Show(const std::vector<Ref<GameObject>>& list, int i, bool on);
// Shows entry i and hides every other one (i outside the list hides them all).
void ShowOnly(const std::vector<Ref<GameObject>>& list, int i);
// Puts the texture on a body material (shared by the renderers that draw with it).
void PutTexture(const MaterialPtr& material, const std::string& texture);
// The texture on a material ("" for none).
std::string TextureOf(const MaterialPtr& material);
// Gives the model's animator the controller of the pose object's animator.
void TakePose(GameObject& model, const GameObject& pose);
// Plays the clip once through the component's own audio source.
void PlayClip(Component& self, const AudioClipPtr& clip);
// Moves the camera to a local position and local Euler angles over `seconds` of game time,
// linearly; a new move replaces one under way.
void MoveCamera(GameObject& camera, Vector3 localPosition, Vector3 localEuler, float seconds);

}  // namespace hero_look

// The glide MoveCamera puts on a camera.
class CameraGlide : public Behaviour {
 public:
  void Begin(Vector3 toPosition, Vector3 toEuler, float seconds);
  bool moving() const { return moving_; }
  void Update() override;

 private:
  Vector3 fromPosition_, toPosition_;
  Quaternion fromRotation_, toRotation_;
  float seconds_ = 1, elapsed_ = 0;
  bool moving_ = false;
};
