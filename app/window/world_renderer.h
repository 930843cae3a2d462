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

// What the last frame cost the GPU, for the benchmarks and the developer overlay.
struct RenderStats {
  int drawCalls = 0;      // the world's, sky and effects included
  int drawn = 0;          // shapes the camera sees
  int culled = 0;         // shapes outside the camera's view
  int shadowCasters = 0;  // shapes drawn into the shadow map
};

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
  const RenderStats& stats() const { return stats_; }

 private:
  WorldRenderer() = default;
  struct Mesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;
  };
  struct Program {
    unsigned id = 0;
    int light = -1, color = -1, ambient = -1, skyTop = -1, ground = -1, sun = -1,
        eye = -1, fogColor = -1, fogDensity = -1, shadow = -1, invViewProj = -1, zenith = -1,
        horizon = -1, mvp = -1;
  };
  // One shape as the shaders take it: where it lands in the pass's clip space, where it stands,
  // how its normals turn (the inverse transpose of its placement), its colour and glow. Every pass reads these from one buffer
  // uploaded once a frame, so a run of the same shape is one instanced draw.
  struct Instance {
    float clip[16];
    float model[16];
    float normal[9];
    float color[4];
    float emission[3];
  };
  // A run of instances of one shape, drawn with one call.
  struct Batch {
    Shape shape = Shape::Box;
    int first = 0, count = 0;
  };
  // The frame's draws, in the order the passes draw them.
  struct Passes {
    std::vector<Batch> marked, hero, ground;  // opaque: outlined, the player's, the ground
    std::vector<Batch> darkOutlines, heroOutlines;
    std::vector<Batch> seeThrough;  // far to near
    std::vector<Batch> casters;
  };
  bool Build(std::string& error);
  bool BuildShadowMap();
  Mesh Upload(const std::vector<float>& vertices, const std::vector<unsigned>& indices);
  // Fills instances_ and the batches of every pass from the frame's shapes: what the camera
  // cannot see is left out, opaque shapes go near to far (so hidden pixels are not shaded),
  // see-through ones far to near.
  void Plan(const WorldView& view, float fieldOfView, int framebufferHeight, bool shadows,
            Passes& passes);
  // Appends the items' instances, in this order, as batches of runs of one shape.
  void AddBatches(const std::vector<const DrawItem*>& items, const Mat4& toClip,
                  std::vector<Batch>& out);
  void DrawBatches(const std::vector<Batch>& batches);
  void DrawSky(const WorldView& view, const SkyColours& sky, const Mat4& viewProjection);
  // Particles, trails and lines, then the developer overlay's lines and nav mesh.
  void DrawEffects(const WorldView& view);
  void DrawDebug(const WorldView& view);
  // Streams coloured vertices (position, uv, colour) and draws them.
  void Stream(const std::vector<float>& vertices, unsigned mode);
  // Where the sun's shadow map looks this frame; false when nothing near casts a shadow.
  bool FitShadow(const WorldView& view, Mat4& light) const;
  // Draws the shadow casters from the sun.
  void ShadowPass(const std::vector<Batch>& casters);

  Program lit_, litUnshadowed_, depth_, flat_, sky_, effect_;
  Mesh meshes_[6];
  unsigned emptyVao_ = 0;
  unsigned streamVao_ = 0, streamVbo_ = 0;
  unsigned instanceVbo_ = 0;
  std::vector<float> scratch_;
  std::vector<Instance> instances_;
  unsigned shadowFbo_ = 0, shadowTexture_ = 0;
  static constexpr int kShadowSize = 2048;
  Mat4 viewProjection_, light_;
  bool hasView_ = false;
  RenderStats stats_;
};

}  // namespace window
