#pragma once
// The 3D world from the main camera: every visible Renderer's shape in its material's colour,
// lit by one sun and the ambient colour, over the sky colour of RenderSettings.
#include <memory>
#include <string>
#include <vector>

#include "app/window/mat4.h"
#include "app/window/ui_painter.h"
#include "platform/engine/engine.h"

struct ImDrawList;

namespace window {

enum class Shape { Box, Sphere, Capsule, Cylinder, Plane, Quad };

struct DrawItem {
  Shape shape = Shape::Box;
  Mat4 model;
  Color color;
  Color emission{0, 0, 0, 0};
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
  Color clear{0.47f, 0.66f, 0.88f, 1};
  Color ambient{0.21f, 0.23f, 0.26f, 1};
  bool fog = false;
  Color fogColor;
  float fogDensity = 0;
  std::vector<DrawItem> items;
};

// Reads the active camera, the renderers and the render settings (world_scene.cpp).
WorldView CollectWorld(Runtime& rt);

class WorldRenderer {
 public:
  // Needs a current OpenGL 3.3 context. Null (with the reason) when the shaders do not build.
  static std::unique_ptr<WorldRenderer> Create(std::string& error);
  ~WorldRenderer();

  // Clears to the sky and draws the world into a framebuffer of this size.
  void Render(Runtime& rt, int framebufferWidth, int framebufferHeight);
  // TextMeshes where the camera sees them (after Render, with the same view).
  void PaintTextMeshes(ImDrawList* dl, Runtime& rt, int width, int height, const UiTheme& theme);

 private:
  WorldRenderer() = default;
  struct Mesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;
  };
  bool Build(std::string& error);
  Mesh Upload(const std::vector<float>& vertices, const std::vector<unsigned>& indices);

  unsigned program_ = 0;
  int uMvp_ = -1, uModel_ = -1, uColor_ = -1, uEmission_ = -1, uAmbient_ = -1, uSun_ = -1,
      uEye_ = -1, uFogColor_ = -1, uFogDensity_ = -1;
  Mesh meshes_[6];
  Mat4 viewProjection_;
  bool hasView_ = false;
};

}  // namespace window
