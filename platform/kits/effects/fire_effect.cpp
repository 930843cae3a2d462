/*
 * Shrinks a fire's layer sizes while water reaches it, and steers the water's particle stream.
 * HoseEffect::Update passes its hit flag to the fire, and FireEffect::Update turns that flag into
 * shrinking, a new percentage and, once the first layer reaches zero, the end of the fire. Aim
 * runs in LateUpdate and turns the launch velocity from ArcVelocity into the nozzle's rotation,
 * start speed and drop lifetime.
 */
#include "platform/kits/effects/fire_effect.h"

#include <algorithm>

void FireEffect::Bind(MethodTable<FireEffect>& m) {
  m.Add("ParticlesOff", &FireEffect::ParticlesOff);
  m.Field("layers", &FireEffect::layers);
  m.Field("layerSizes", &FireEffect::layerSizes, {Unit::None, 0, 1000});
  m.Field("drawScale", &FireEffect::drawScale, {Unit::Factor, 0, 10});
  m.Field("shrinkRate", &FireEffect::shrinkRate, {Unit::PerSecond, 0, 1000});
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

void FireEffect::OnDestroy() {
  // Only the fire that is still the published instance clears the gauge, so an older one destroyed
  // after a newer fire's Awake leaves the reading alone.
  if (instance.get().get() == this) remainingFire = 0;
}

void FireEffect::Draw() {
  for (size_t i = 0; i < layers.size() && i < layerSizes.size(); ++i)
    if (layers[i]) layers[i]->startSize = std::max(0.0f, layerSizes[i]) * drawScale;
}

void FireEffect::Update() {
  if (objectiveComplete || !hoseHitting || layerSizes.empty()) return;
  const float shrink = shrinkRate * Time::deltaTime();
  // Each layer loses the same amount, not the same share: at the default 15 a second, 45, 36 and
  // 30 reach zero after 3, 2.4 and 2 seconds. The first layer alone drives the percentage and
  // decides when the fire is out.
  for (float& s : layerSizes) s = std::max(0.0f, s - shrink);
  remainingFire = initialSize > 0 ? std::clamp(layerSizes[0] / initialSize * 100.0f, 0.0f, 100.0f) : 0.0f;
  Draw();
  if (layerSizes[0] > 0) return;
  Debug::Log("Fire extinguished");
  // Both flags change before the callback, so the level's code already sees a finished fire, and
  // the early return above keeps this block from running again while objectiveComplete holds.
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
  m.Field("flightSpeed", &HoseEffect::flightSpeed, {Unit::MetresPerSecond, 0.1, 200});
  m.Field("maxSpeed", &HoseEffect::maxSpeed, {Unit::MetresPerSecond, 0, 200});
  m.Field("aimHeight", &HoseEffect::aimHeight, {Unit::Metres, -10, 50});
  m.Field("spraying", &HoseEffect::spraying);
  m.Field("hitting", &HoseEffect::hitting);
  m.Field("aimPoint", &HoseEffect::aimPoint);
}

Vector3 HoseEffect::ArcVelocity(Vector3 from, Vector3 to, float seconds, float gravity, float maxSpeed) {
  // The floor keeps 1/t finite for a zero or negative flight time.
  const float t = std::max(0.05f, seconds);
  // to = from + v t + ½ g t²  (g downward)
  Vector3 v = (to - from) * (1.0f / t) + Vector3::up() * (0.5f * gravity * t);
  const float speed = v.magnitude();
  if (speed > maxSpeed && speed > 0) v = v * (maxSpeed / speed);
  return v;
}

void HoseEffect::Update() {
  if (water && water->gameObject().activeSelf() != spraying) water->gameObject().SetActive(spraying);
  if (fire) fire->hoseHitting = hitting && spraying;
  if (hitting && spraying && fire) lastHitPoint = fire->transform().position() + Vector3::up();
}

// After the hero has moved and turned this frame, before the particles step.
void HoseEffect::LateUpdate() {
  if (spraying && water) Aim();
}

void HoseEffect::Aim() {
  Transform& nozzle = water->transform();
  const Vector3 from = nozzle.position();
  if (fire && !fire->objectiveComplete) {
    aimPoint = fire->transform().position() + Vector3::up() * aimHeight;
  } else {
    Vector3 ahead = transform().forward();
    ahead.y = 0;
    ahead = ahead.sqrMagnitude() > 1e-6f ? ahead.normalized() : Vector3::forward();
    aimPoint = from + ahead * 10.0f + Vector3::down() * 2.0f;
  }
  const float gravity = 9.81f * std::max(0.0f, water->gravityModifier);
  // At the default 16 m/s, 16 m takes 1 s, while 40 m would take 2.5 s and is held to 1.8 s, which
  // calls for a faster launch.
  const float seconds = std::clamp(Vector3::Distance(from, aimPoint) / std::max(1.0f, flightSpeed), 0.35f, 1.8f);
  const Vector3 v = ArcVelocity(from, aimPoint, seconds, gravity, maxSpeed);
  if (v.sqrMagnitude() < 1e-6f) return;
  nozzle.SetRotation(Quaternion::LookRotation(v.normalized()));
  water->startSpeed = v.magnitude();
  water->startLifetime = seconds + 0.25f;  // the drops end just past where they land
}
