#pragma once
// The 3D world from the main camera: every visible Renderer's shape in its material's colour
// (a texture's name stands for its colour in the sprite table), lit by a sun that casts
// shadows from a shadow map and by the sky's light, under a sky gradient with distance fog.
// Shapes get a thin dark outline; the hero a bright one, so it stands out.
#include <memory>
#include <string>
#include <vector>

#include "app/window/mat4.h"
#include "app/window/ui_painter.h"
#include "platform/engine/engine.h"

struct ImDrawList;

namespace window {

class SpriteTable;

enum class Shape { Box, Sphere, Capsule, Cylinder, Plane, Quad };

struct DrawItem {
  Shape shape = Shape::Box;
  Mat4 model;
  Color color;
  Color emission{0, 0, 0, 0};
  Vector3 center;      // world position of the shape's centre
  Vector3 worldSize;   // the shape's extent along its own axes, in world units
  bool castShadows = true;
  bool hero = false;   // the player's model: drawn with the bright outline
};

// A camera-facing square (a particle).
struct Billboard {
  Vector3 position;
  float size = 1;
  Color color;
};

// A flat band through points, facing the camera (a trail or a line).
struct Ribbon {
  std::vector<Vector3> points;
  std::vector<float> widths;  // one a point
  std::vector<Color> colors;  // one a point
};

// A line of the developer overlay.
struct DebugLine {
  Vector3 a, b;
  Color color;
};

// What the developer overlay asks the world to show.
struct WorldDebug {
  bool colliders = false;
  bool triggers = false;
  bool navMesh = false;
};

// What the camera sees this frame, read from the scene.
struct WorldView {
  bool hasCamera = false;
  Vector3 eye;
  Quaternion rotation;
  float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
  bool orthographic = false;
  float orthographicSize = 5;
  float aspectOverride = 0;  // 0: the window's
  Color clear{0.47f, 0.66f, 0.88f, 1};  // the sky's colour
  Color ambient{0.21f, 0.23f, 0.26f, 1};
  Vector3 sun{0.42f, -1.0f, 0.55f};  // where the sunlight travels
  bool fog = false;
  Color fogColor;
  float fogDensity = 0;
  std::vector<DrawItem> items;
  std::vector<Billboard> particles;
  std::vector<Ribbon> ribbons;
  std::vector<DebugLine> debugLines;
  std::vector<Vector3> navTriangles;  // 3 points a triangle
};

// Reads the active camera, the renderers and the render settings (world_scene.cpp).
// `sprites` gives textures their colours; may be null.
WorldView CollectWorld(Runtime& rt, const SpriteTable* sprites);
// Adds the outlines the developer overlay asks for: colliders, trigger volumes, the nav
// mesh (`navMesh` is the baked mesh's triangles, which the caller keeps between frames).
void CollectDebug(Runtime& rt, const WorldDebug& debug, WorldView& view);

// The sky's colours from the scene's sky colour: zenith, horizon and the haze below it.
struct SkyColours {
  Color zenith, horizon, ground;
};
SkyColours SkyFrom(Color sky);

class WorldRenderer {
 public:
  // Needs a current OpenGL 3.3 context. Null (with the reason) when the shaders do not build.
  static std::unique_ptr<WorldRenderer> Create(std::string& error);
  ~WorldRenderer();

  // Clears to the sky and draws the world into a framebuffer of this size.
  void Render(Runtime& rt, int framebufferWidth, int framebufferHeight, const SpriteTable* sprites,
              const WorldDebug& debug = {});
  // TextMeshes where the camera sees them (after Render, with the same view).
  void PaintTextMeshes(ImDrawList* dl, Runtime& rt, int width, int height, const UiTheme& theme);

 private:
  WorldRenderer() = default;
  struct Mesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;
  };
  struct Program {
    unsigned id = 0;
    int mvp = -1, model = -1, light = -1, color = -1, emission = -1, ambient = -1, skyTop = -1,
        ground = -1, sun = -1, eye = -1, fogColor = -1, fogDensity = -1, shadow = -1,
        shadowOn = -1, invViewProj = -1, zenith = -1, horizon = -1;
  };
  bool Build(std::string& error);
  bool BuildShadowMap();
  Mesh Upload(const std::vector<float>& vertices, const std::vector<unsigned>& indices);
  void DrawMesh(Shape shape) const;
  void DrawSky(const WorldView& view, const SkyColours& sky, const Mat4& viewProjection);
  // Particles, trails and lines, then the developer overlay's lines and nav mesh.
  void DrawEffects(const WorldView& view);
  void DrawDebug(const WorldView& view);
  // Streams coloured vertices (position, uv, colour) and draws them.
  void Stream(const std::vector<float>& vertices, unsigned mode);
  // Draws the shadow casters from the sun; false when nothing casts (no shadows then).
  bool ShadowPass(const WorldView& view, Mat4& light);

  Program lit_, depth_, flat_, sky_, effect_;
  Mesh meshes_[6];
  unsigned emptyVao_ = 0;
  unsigned streamVao_ = 0, streamVbo_ = 0;
  std::vector<float> scratch_;
  unsigned shadowFbo_ = 0, shadowTexture_ = 0;
  static constexpr int kShadowSize = 2048;
  Mat4 viewProjection_;
  bool hasView_ = false;
};

}  // namespace window
