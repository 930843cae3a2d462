/*
 * Gives the hero screens helpers for lists, textures, poses and sounds, and a timed camera move.
 * MoveCamera finds or adds a CameraGlide on the camera and calls Begin, which records the start
 * and end poses; Update then advances the glide each frame until it lands and clears moving_.
 */
#include "hero/hero_look.h"

#include "platform/animation/animator.h"

namespace hero_look {

void Show(const std::vector<Ref<GameObject>>& list, int i, bool on) {
  if (i < 0 || i >= static_cast<int>(list.size()) || !list[i]) return;
  list[i]->SetActive(on);
}

void ShowOnly(const std::vector<Ref<GameObject>>& list, int i) {
  // Entry i is skipped so it is not switched off and on again. With i = -1 nothing is skipped and
  // Show rejects the index, so all stay hidden.
  for (int k = 0; k < static_cast<int>(list.size()); ++k)
    if (list[k] && k != i) list[k]->SetActive(false);
  Show(list, i, true);
}

void PutTexture(const MaterialPtr& material, const std::string& texture) {
  if (material) material->mainTexture = texture;
}

std::string TextureOf(const MaterialPtr& material) {
  return material ? material->mainTexture : std::string();
}

void TakePose(GameObject& model, const GameObject& pose) {
  auto* to = model.GetComponent<Animator>();
  auto* from = pose.GetComponent<Animator>();
  if (to && from) to->SetController(from->runtimeAnimatorController());
}

void PlayClip(Component& self, const AudioClipPtr& clip) {
  if (!clip) return;
  if (auto* source = self.GetComponent<AudioSource>()) source->PlayOneShot(clip);
}

void MoveCamera(GameObject& camera, Vector3 localPosition, Vector3 localEuler, float seconds) {
  auto* glide = camera.GetComponent<CameraGlide>();
  // Reusing the camera's glide lets a new move overwrite the old one instead of two competing for
  // the transform.
  if (!glide) glide = &camera.AddComponent<CameraGlide>();
  glide->Begin(localPosition, localEuler, seconds);
}

}  // namespace hero_look

void CameraGlide::Begin(Vector3 toPosition, Vector3 toEuler, float seconds) {
  Transform& t = transform();
  fromPosition_ = t.localPosition();
  fromRotation_ = t.localRotation();
  toPosition_ = toPosition;
  toRotation_ = Quaternion::Euler(toEuler);
  seconds_ = seconds;
  elapsed_ = 0;
  moving_ = true;
  // A zero or negative time lands at once, within this call.
  if (seconds_ <= 0) Update();
}

void CameraGlide::Update() {
  if (!moving_) return;
  elapsed_ += Time::deltaTime();
  // With seconds_ at 2 and 0.5 s elapsed, f is 0.25, a quarter of the way.
  float f = seconds_ > 0 ? Mathf::Clamp01(elapsed_ / seconds_) : 1.0f;
  Transform& t = transform();
  if (f >= 1.0f) {
    t.SetLocalPosition(toPosition_);
    t.SetLocalRotation(toRotation_);
    moving_ = false;
    return;
  }
  t.SetLocalPosition(Vector3::Lerp(fromPosition_, toPosition_, f));
  t.SetLocalRotation(Quaternion::Slerp(fromRotation_, toRotation_, f));
}
