#pragma once
// The render model: cameras with a frustum, shape renderers with materials, and the scene's
// sky, ambient light and fog. Headless it answers questions (what is visible, where on the
// screen); the window draws from the same data.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_info.h"

struct Bounds {
  Vector3 center, extents;  // extents: half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool Contains(Vector3 p) const;
  void Encapsulate(Vector3 p);
  static Bounds FromMinMax(Vector3 lo, Vector3 hi);
};

// A plane n·p + d = 0; points with n·p + d >= 0 are on its inner side.
struct Plane {
  Vector3 normal;
  float distance = 0;
  float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
};

struct Ray {
  Vector3 origin, direction;
  Vector3 GetPoint(float t) const { return origin + direction * t; }
};

class Material {
 public:
  Material() = default;
  explicit Material(std::string name_) : name(std::move(name_)) {}
  std::string name;
  std::string shader = "Standard";
  Color color = Color::white();
  std::string mainTexture;  // a texture's name; empty: none

  void EnableKeyword(const std::string& k) { keywords_.insert(k); }
  void DisableKeyword(const std::string& k) { keywords_.erase(k); }
  bool IsKeywordEnabled(const std::string& k) const { return keywords_.count(k) != 0; }
  const std::set<std::string>& shaderKeywords() const { return keywords_; }
  // Named properties ("_Color" is the main colour; others are kept as given).
  void SetColor(const std::string& property, Color c);
  Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float v) { floats_[property] = v; }
  float GetFloat(const std::string& property) const;
  bool HasProperty(const std::string& property) const;

 private:
  std::set<std::string> keywords_;
  std::unordered_map<std::string, Color> colors_;
  std::unordered_map<std::string, float> floats_;
};
using MaterialPtr = std::shared_ptr<Material>;

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };
// The local box a shape has when none is given: a unit box, twice as tall for the rounded
// ones, a 10 x 10 plane, a flat unit quad.
Vector3 UsualSize(PrimitiveType shape);

// The sun: a directional light whose object's forward is the way its light travels. A scene
// without one is lit from the renderer's usual sky.
class Light : public Behaviour {
 public:
  Color color{1, 0.96f, 0.88f, 1};
  float intensity = 1;

  static void Bind(MethodTable<Light>& m);
  ~Light() override;
  void Awake() override;
  // The first enabled light on an active object, or nullptr.
  static Light* sun();

 private:
  bool listed_ = false;
};

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height, in world units
  float depth = 0;             // cameras draw in increasing depth
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  float aspectOverride = 0;  // 0: the screen's width over height

  static void Bind(MethodTable<Camera>& m);
  ~Camera() override;
  void Awake() override;

  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();
  static std::vector<Camera*> allCameras();  // enabled, on active objects, creation order

  float aspect() const;
  // x, y in 0..1 across the view (from the lower left); z: distance in front of the camera.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;  // x, y in pixels
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 pixels) const;
  // The six planes of the view volume (left, right, bottom, top, near, far), facing inward.
  std::array<Plane, 6> FrustumPlanes() const;
  bool InFrustum(Vector3 world) const;
  bool InFrustum(const Bounds& world) const;

 private:
  float HalfHeightAt(float z) const;
  bool listed_ = false;
};

// A shape drawn with one or more materials (a car body and its brake lights, a hero's suit
// and cape). The first material colours the shape; the window adds the glow of every
// material whose "_EMISSION" keyword is on.
class Renderer : public Behaviour {
 public:
  PrimitiveType shape = PrimitiveType::Box;
  Vector3 size;  // the shape's local box; zero: the shape's usual size (see localSize)
  bool castShadows = true;

  static void Bind(MethodTable<Renderer>& m);
  Renderer();
  ~Renderer() override;
  void Awake() override;

  // The first material as this renderer's own copy (made on first use).
  Material& material();
  // The first material as assigned (shared with other renderers); null when there is none.
  const MaterialPtr& sharedMaterial() const;
  // Replaces the first material and keeps the others.
  void SetSharedMaterial(MaterialPtr m);

  // Every material, as assigned. A null entry is replaced by the default material.
  const std::vector<MaterialPtr>& sharedMaterials() const { return shared_; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);
  // Every material as this renderer's own copy (each made on first use).
  const std::vector<MaterialPtr>& materials();
  // The first material whose name contains `part` ("Light"), or null.
  MaterialPtr FindMaterial(const std::string& part) const;
  // The summed emission colour of the materials with "_EMISSION" on (clear when none).
  Color emission() const;

  Vector3 localSize() const;
  Bounds bounds() const;  // world-space box around the shape
  // Enabled, on an active object, and inside the view of at least one enabled camera.
  bool isVisible() const;

 private:
  MaterialPtr& Own(size_t index);
  std::vector<MaterialPtr> shared_;
  std::vector<bool> owned_;  // per slot: the renderer's own copy
  bool listed_ = false;
};

struct GeometryUtility {
  static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera) {
    return camera.FrustumPlanes();
  }
  static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

// Every camera and renderer of the runtime, and the scene's look.
class RenderService : public RuntimeService {
 public:
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  std::string skybox;  // the sky material's name
  Color ambientLight{0.21f, 0.23f, 0.26f, 1};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
  float fogStartDistance = 0, fogEndDistance = 300;
  // Sky materials the scenes know, by name, with the colour the window clears to.
  std::unordered_map<std::string, Color> skyColors;

 private:
  friend class Camera;
  friend class Light;
  std::vector<Light*> lights_;
  friend class Renderer;
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
};

struct RenderSettings {
  static std::string skybox();
  static void SetSkybox(const std::string& material);
  static Color ambientLight();
  static void SetAmbientLight(Color c);
  static bool fog();
  static void SetFog(bool on);
  static Color fogColor();
  static void SetFogColor(Color c);
  static float fogDensity();
  static void SetFogDensity(float d);
  static void RegisterSky(const std::string& material, Color color);
  // What the window clears to: the sky's colour when known, else a daylight blue.
  static Color skyColor();
  static RenderService& service();
};
