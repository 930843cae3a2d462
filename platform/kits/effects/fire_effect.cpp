/*
 * Runs a fire and the hose that puts it out. HoseEffect writes hoseHitting on its fire each frame,
 * and FireEffect shrinks its layer sizes while that flag is set, publishes the percentage left and
 * redraws. The first layer decides when the fire is out.
 */
#include "platform/kits/effects/fire_effect.h"

#include <algorithm>

void FireEffect::Bind(MethodTable<FireEffect>& m) {
  m.Add("ParticlesOff", &FireEffect::ParticlesOff);
  m.Field("layers", &FireEffect::layers);
  m.Field("layerSizes", &FireEffect::layerSizes);
  m.Field("drawScale", &FireEffect::drawScale);
  m.Field("shrinkRate", &FireEffect::shrinkRate);
  m.Field("hoseHitting", &FireEffect::hoseHitting);
  m.Field("objectiveComplete", &FireEffect::objectiveComplete);
  m.Field("initialSize", &FireEffect::initialSize);
}

void FireEffect::Awake() { instance = Ref(this); }

void FireEffect::Start() {
  initialSize = layerSizes.empty() ? 0 : layerSizes[0];
  remainingFire = initialSize > 0 ? 100.0f : 0.0f;
  Draw();
}

// Clears the shared gauge only if this fire is still the current instance, so an older fire going
// away leaves a newer one's figure alone.
void FireEffect::OnDestroy() {
  if (instance.get().get() == this) remainingFire = 0;
}

void FireEffect::Draw() {
  for (size_t i = 0; i < layers.size() && i < layerSizes.size(); ++i)
    if (layers[i]) layers[i]->startSize = std::max(0.0f, layerSizes[i]) * drawScale;
}

void FireEffect::Update() {
  if (objectiveComplete || !hoseHitting || layerSizes.empty()) return;
  const float shrink = shrinkRate * Time::deltaTime();
  // Every layer loses the same amount, so smaller ones vanish sooner: at 15 a second, sizes 45, 36
  // and 30 last 3, 2.4 and 2 seconds.
  for (float& s : layerSizes) s = std::max(0.0f, s - shrink);
  remainingFire = initialSize > 0 ? std::clamp(layerSizes[0] / initialSize * 100.0f, 0.0f, 100.0f) : 0.0f;
  Draw();
  if (layerSizes[0] > 0) return;
  Debug::Log("Fire extinguished");
  // Set before the callback; the hose may raise hoseHitting again next frame, and this flag keeps
  // the ending from running twice.
  objectiveComplete = true;
  hoseHitting = false;
  if (onExtinguished) onExtinguished();
  Invoke("ParticlesOff", particlesOffAfter);
}

void FireEffect::ParticlesOff() {
  for (const Ref<ParticleSystem>& p : layers)
    if (p) p->gameObject().SetActive(false);
}

void HoseEffect::Bind(MethodTable<HoseEffect>& m) {
  m.Field("water", &HoseEffect::water);
  m.Field("fire", &HoseEffect::fire);
  m.Field("spraying", &HoseEffect::spraying);
  m.Field("hitting", &HoseEffect::hitting);
}

void HoseEffect::Update() {
  if (water && water->gameObject().activeSelf() != spraying) water->gameObject().SetActive(spraying);
  if (fire) fire->hoseHitting = hitting && spraying;
  // One unit above the fire's origin; it keeps its last value when the water misses.
  if (hitting && spraying && fire) lastHitPoint = fire->transform().position() + Vector3::up();
}
