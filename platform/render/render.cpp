/*
 * Does the geometry and bookkeeping that the render model's queries rest on. Cameras, lights and
 * renderers add their raw pointer to the runtime's RenderService in Awake and take it out in their
 * destructor, and lookups such as the main camera or the sun walk those lists in the order the
 * objects awoke. A visibility query turns a renderer's local box into a world-space box and tests
 * it against the planes of the enabled cameras. Materials stay shared between renderers until one
 * asks for its own copy.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/facades.h"

// ---------------------------------------------------------------- geometry

bool Bounds::Contains(Vector3 p) const {
  Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

void Bounds::Encapsulate(Vector3 p) {
  // Both corners are read before the assignment overwrites the box they are computed from.
  Vector3 lo = min(), hi = max();
  *this = FromMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                     {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
}

Bounds Bounds::FromMinMax(Vector3 lo, Vector3 hi) {
  // Corners (0, 0, 0) and (2, 4, 6) give centre (1, 2, 3) and extents (1, 2, 3).
  return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Rejects a box once it lies wholly outside one plane. With normal (1, 0, 0) and extents (1, 2, 3)
// the reach is 1, so a centre at distance -0.5 passes and one at -1.5 fails. A box near a corner
// of the volume can pass although it is outside, so true means "possibly visible".
bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& b) {
  for (const Plane& p : planes) {
    // The box's reach toward the plane's outside.
    float r = b.extents.x * std::fabs(p.normal.x) + b.extents.y * std::fabs(p.normal.y) +
              b.extents.z * std::fabs(p.normal.z);
    if (p.GetDistanceToPoint(b.center) < -r) return false;
  }
  return true;
}

// ---------------------------------------------------------------- material

void Material::SetColor(const std::string& property, Color c) {
  if (property == "_Color")
    color = c;
  else
    colors_[property] = c;
}
Color Material::GetColor(const std::string& property) const {
  if (property == "_Color") return color;
  auto it = colors_.find(property);
  // An unset colour reads as black, so a material with the emission keyword but no
  // "_EmissionColor" adds nothing to the red, green and blue of Renderer::emission().
  return it == colors_.end() ? Color::black() : it->second;
}
float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}
bool Material::HasProperty(const std::string& property) const {
  return property == "_Color" || property == "_MainTex" || colors_.count(property) ||
         floats_.count(property);
}

// ---------------------------------------------------------------- camera

namespace {
template <class T>
void Unlist(std::vector<T*>& list, T* item) {
  std::erase(list, item);
}
// Can return null, when there is no current runtime or it has no render service. The destructors
// go through here because a component may be destroyed after either is gone.
RenderService* ServiceIfAny() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindService<RenderService>() : nullptr;
}
}  // namespace

void Camera::Bind(MethodTable<Camera>& m) {
  m.Field("fieldOfView", &Camera::fieldOfView);
  m.Field("nearClipPlane", &Camera::nearClipPlane);
  m.Field("farClipPlane", &Camera::farClipPlane);
  m.Field("orthographic", &Camera::orthographic);
  m.Field("orthographicSize", &Camera::orthographicSize);
  m.Field("depth", &Camera::depth);
  m.Field("backgroundColor", &Camera::backgroundColor);
}

void Camera::Awake() {
  // The flag keeps a repeated Awake from listing the camera twice, and tells the destructor
  // whether there is an entry to remove.
  if (listed_) return;
  listed_ = true;
  runtime().Service<RenderService>().cameras_.push_back(this);
}

Camera::~Camera() {
  if (!listed_) return;
  // The service holds plain pointers, so an entry left behind would dangle for the next walk of
  // the list.
  if (RenderService* s = ServiceIfAny()) Unlist(s->cameras_, this);
}

void Light::Bind(MethodTable<Light>& m) {
  m.Field("color", &Light::color);
  m.Field("intensity", &Light::intensity);
}

void Light::Awake() {
  if (listed_) return;
  listed_ = true;
  runtime().Service<RenderService>().lights_.push_back(this);
}

Light::~Light() {
  if (!listed_) return;
  if (RenderService* s = ServiceIfAny()) Unlist(s->lights_, this);
}

Light* Light::sun() {
  for (Light* l : RenderSettings::service().lights_)
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

Camera* Camera::main() {
  for (Camera* c : RenderSettings::service().cameras())
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : RenderSettings::service().cameras())
    if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

float Camera::aspect() const {
  // A positive override wins over the screen. Otherwise 1920 x 1080 gives about 1.78, and a screen
  // without height gives 1 instead of a division by zero.
  if (aspectOverride > 0) return aspectOverride;
  Runtime& rt = runtime();
  return rt.screenHeight() > 0 ? static_cast<float>(rt.screenWidth()) / rt.screenHeight() : 1.0f;
}

// Half the view's height at depth z: with a 60 degree field of view and z = 10 it is 10 × tan 30°,
// about 5.77. An orthographic view has the same height at any depth.
float Camera::HalfHeightAt(float z) const {
  if (orthographic) return orthographicSize;
  return z * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 local = t.InverseTransformDirection(world - t.position());
  // The absolute depth keeps the half height positive for points behind the camera; the sign of
  // the returned z tells the two sides apart.
  float halfH = HalfHeightAt(std::fabs(local.z));
  float halfW = halfH * aspect();
  // In perspective the view shrinks to nothing at depth 0, so such a point is reported at the
  // centre rather than divided by zero.
  if (halfH <= 0 || halfW <= 0) return {0.5f, 0.5f, local.z};
  return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  Runtime& rt = runtime();
  return {v.x * static_cast<float>(rt.screenWidth()), v.y * static_cast<float>(rt.screenHeight()),
          v.z};
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
  const Transform& t = transform();
  // Offsets are measured on the plane at depth 1, where the perspective direction is simply (x, y,
  // 1) before it is normalized.
  float halfH = HalfHeightAt(1), halfW = halfH * aspect();
  float x = (v.x - 0.5f) * 2 * halfW, y = (v.y - 0.5f) * 2 * halfH;
  if (orthographic) {
    Vector3 origin = t.position() + t.rotation() * Vector3{x, y, 0};
    return {origin + t.forward() * nearClipPlane, t.forward()};
  }
  Vector3 dir = (t.rotation() * Vector3{x, y, 1}).normalized();
  return {t.position() + dir * nearClipPlane, dir};
}

Ray Camera::ScreenPointToRay(Vector3 p) const {
  Runtime& rt = runtime();
  // At least one pixel each way, so a screen without size does not divide by zero.
  float w = static_cast<float>(std::max(1, rt.screenWidth()));
  float h = static_cast<float>(std::max(1, rt.screenHeight()));
  return ViewportPointToRay({p.x / w, p.y / h, 0});
}

std::array<Plane, 6> Camera::FrustumPlanes() const {
  const Transform& t = transform();
  const Quaternion q = t.rotation();
  const Vector3 pos = t.position();
  const Vector3 fwd = q * Vector3::forward();
  // Builds a plane from a camera-space normal, placed localDistance from the camera. Normalizing
  // makes GetDistanceToPoint a true distance, which the box test compares with the box's reach.
  // localDistance is not rescaled, so a non-zero one needs a normal of unit length, as the
  // orthographic planes have.
  auto world = [&](Vector3 localNormal, float localDistance) {
    Vector3 n = (q * localNormal).normalized();
    return Plane{n, localDistance - Vector3::Dot(n, pos)};
  };
  std::array<Plane, 6> planes;
  if (orthographic) {
    float halfH = orthographicSize, halfW = halfH * aspect();
    planes[0] = world({1, 0, 0}, halfW);
    planes[1] = world({-1, 0, 0}, halfW);
    planes[2] = world({0, 1, 0}, halfH);
    planes[3] = world({0, -1, 0}, halfH);
  } else {
    float tanV = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad), tanH = tanV * aspect();
    // The side planes pass through the camera. A local point is inside the left one when x + z ×
    // tanH >= 0: with tanH = 1, the point (-5, 0, 10) gives 5 and is inside, while (-12, 0, 10)
    // gives -2 and is outside.
    planes[0] = world({1, 0, tanH}, 0);
    planes[1] = world({-1, 0, tanH}, 0);
    planes[2] = world({0, 1, tanV}, 0);
    planes[3] = world({0, -1, tanV}, 0);
  }
  planes[4] = Plane{fwd, -Vector3::Dot(fwd, pos) - nearClipPlane};
  planes[5] = Plane{-fwd, Vector3::Dot(fwd, pos) + farClipPlane};
  return planes;
}

bool Camera::InFrustum(Vector3 world) const {
  for (const Plane& p : FrustumPlanes())
    if (p.GetDistanceToPoint(world) < 0) return false;
  return true;
}

bool Camera::InFrustum(const Bounds& b) const {
  return GeometryUtility::TestPlanesAABB(FrustumPlanes(), b);
}

// ---------------------------------------------------------------- renderer

void Renderer::Bind(MethodTable<Renderer>& m) {
  m.Field("shape", &Renderer::shape);
  m.Field("size", &Renderer::size, {Unit::Metres, 0, 20000});  // no larger than a level
  m.Field("castShadows", &Renderer::castShadows);
}

namespace {
MaterialPtr DefaultMaterial() { return std::make_shared<Material>("Default-Material"); }
}  // namespace

// shared_ and owned_ start with one slot each and must keep equal lengths, since Own uses the same
// index for both.
Renderer::Renderer() : shared_{DefaultMaterial()}, owned_{false} {}

void Renderer::Awake() {
  if (listed_) return;
  listed_ = true;
  runtime().Service<RenderService>().renderers_.push_back(this);
}

Renderer::~Renderer() {
  if (!listed_) return;
  if (RenderService* s = ServiceIfAny()) Unlist(s->renderers_, this);
}

// Copies the slot's material on first use, so edits no longer reach other renderers; later calls
// return the same copy. The index must exist. Entries are never null, because both setters replace
// null with a default material.
MaterialPtr& Renderer::Own(size_t index) {
  if (!owned_[index]) {
    auto own = std::make_shared<Material>(*shared_[index]);
    own->name = shared_[index]->name + " (Instance)";
    shared_[index] = std::move(own);
    owned_[index] = true;
  }
  return shared_[index];
}

Material& Renderer::material() {
  if (shared_.empty()) {
    shared_.push_back(DefaultMaterial());
    owned_.push_back(false);
  }
  return *Own(0);
}

const MaterialPtr& Renderer::sharedMaterial() const {
  static const MaterialPtr none;
  return shared_.empty() ? none : shared_.front();
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
  if (!m) m = DefaultMaterial();
  if (shared_.empty()) {
    shared_.push_back(std::move(m));
    owned_.push_back(false);
  } else {
    shared_[0] = std::move(m);
    // Clearing the flag makes the next material() call copy the new material instead of editing
    // the shared one.
    owned_[0] = false;
  }
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
  for (auto& m : materials)
    if (!m) m = DefaultMaterial();
  shared_ = std::move(materials);
  owned_.assign(shared_.size(), false);
}

const std::vector<MaterialPtr>& Renderer::materials() {
  for (size_t i = 0; i < shared_.size(); ++i) Own(i);
  return shared_;
}

MaterialPtr Renderer::FindMaterial(const std::string& part) const {
  for (const auto& m : shared_)
    if (m->name.find(part) != std::string::npos) return m;
  return nullptr;
}

Color Renderer::emission() const {
  Color sum = Color::clear();
  for (const auto& m : shared_) {
    if (!m->IsKeywordEnabled("_EMISSION")) continue;
    Color c = m->GetColor("_EmissionColor");
    // The colours add up without a clamp, so reds of 0.8 and 0.5 give 1.3; alpha takes the largest
    // value.
    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, std::max(sum.a, c.a)};
  }
  return sum;
}

Vector3 UsualSize(PrimitiveType shape) {
  switch (shape) {
    case PrimitiveType::Box:
    case PrimitiveType::Sphere:
      return {1, 1, 1};
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder:
      return {1, 2, 1};
    case PrimitiveType::Plane:
      return {10, 0, 10};
    case PrimitiveType::Quad:
      return {1, 1, 0};
  }
  return {1, 1, 1};
}

Vector3 Renderer::localSize() const { return size != Vector3{} ? size : UsualSize(shape); }

Bounds Renderer::bounds() const {
  const Transform& t = transform();
  const Vector3 h = localSize() * 0.5f;
  Bounds b{t.TransformPoint({-h.x, -h.y, -h.z}), {}};
  // The bits of i pick the corner's signs: i = 5 is binary 101, so +x, -y, +z. All eight corners
  // are needed because rotation can make any of them the outermost; a unit box turned 45° about y
  // becomes about 1.41 wide.
  for (int i = 1; i < 8; ++i)
    b.Encapsulate(t.TransformPoint({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z}));
  return b;
}

bool Renderer::isVisible() const {
  if (!isActiveAndEnabled()) return false;
  RenderService* s = runtime().FindService<RenderService>();
  if (!s) return false;
  const Bounds b = bounds();
  for (Camera* c : s->cameras())
    if (c->isActiveAndEnabled() && c->InFrustum(b)) return true;
  return false;
}

// ---------------------------------------------------------------- settings

RenderService& RenderSettings::service() { return CurrentRuntime().Service<RenderService>(); }
std::string RenderSettings::skybox() { return service().skybox; }
void RenderSettings::SetSkybox(const std::string& m) { service().skybox = m; }
Color RenderSettings::ambientLight() { return service().ambientLight; }
void RenderSettings::SetAmbientLight(Color c) { service().ambientLight = c; }
bool RenderSettings::fog() { return service().fog; }
void RenderSettings::SetFog(bool on) { service().fog = on; }
Color RenderSettings::fogColor() { return service().fogColor; }
void RenderSettings::SetFogColor(Color c) { service().fogColor = c; }
float RenderSettings::fogDensity() { return service().fogDensity; }
void RenderSettings::SetFogDensity(float d) { service().fogDensity = std::max(0.0f, d); }
void RenderSettings::RegisterSky(const std::string& m, Color c) { service().skyColors[m] = c; }
Color RenderSettings::skyColor() {
  auto& s = service();
  auto it = s.skyColors.find(s.skybox);
  return it != s.skyColors.end() ? it->second : Color{0.47f, 0.66f, 0.88f, 1};
}
