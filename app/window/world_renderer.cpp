#include "app/window/world_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/window/gl.h"
#include "platform/ui/graphic.h"

namespace window {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = mat3(transpose(inverse(uModel))) * aNormal;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uSun;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  // Both sides of a surface are lit as the side the camera sees.
  n = faceforward(n, vWorld - uEye, n);
  float diffuse = max(dot(n, -uSun), 0.0);
  vec3 lit = uColor.rgb * (uAmbient + vec3(0.85) * diffuse) + uEmission;
  float d = distance(vWorld, uEye) * uFogDensity;
  float fog = exp(-d * d);
  fragColor = vec4(mix(uFogColor, lit, fog), uColor.a);
}
)";

using Verts = std::vector<float>;
using Idx = std::vector<unsigned>;

void Push(Verts& v, Vector3 p, Vector3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

void MakeBox(Verts& v, Idx& i) {
  const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : normals) {
    // Two axes across the face.
    Vector3 a = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    Vector3 b = Vector3::Cross(n, a);
    unsigned base = static_cast<unsigned>(v.size() / 6);
    for (int k = 0; k < 4; ++k) {
      float sa = (k == 0 || k == 3) ? -0.5f : 0.5f, sb = (k < 2) ? -0.5f : 0.5f;
      Push(v, n * 0.5f + a * sa + b * sb, n);
    }
    i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// A sphere of radius 0.5, or a capsule when its halves are pulled apart by `stretch`.
void MakeRound(Verts& v, Idx& i, float stretch) {
  const int seg = 32, rings = 16;
  unsigned base = static_cast<unsigned>(v.size() / 6);
  for (int r = 0; r <= rings; ++r) {
    float phi = Mathf::PI * static_cast<float>(r) / rings;  // 0 at the top
    float y = std::cos(phi) * 0.5f, rr = std::sin(phi) * 0.5f;
    float off = r <= rings / 2 ? stretch : -stretch;
    for (int s = 0; s <= seg; ++s) {
      float th = 2 * Mathf::PI * static_cast<float>(s) / seg;
      Vector3 n{std::cos(th) * std::sin(phi), std::cos(phi), std::sin(th) * std::sin(phi)};
      Push(v, Vector3{std::cos(th) * rr, y + off, std::sin(th) * rr}, n);
    }
    // A capsule repeats its equator so the straight part joins the halves.
    if (stretch > 0 && r == rings / 2) {
      for (int s = 0; s <= seg; ++s) {
        float th = 2 * Mathf::PI * static_cast<float>(s) / seg;
        Vector3 n{std::cos(th), 0, std::sin(th)};
        Push(v, Vector3{std::cos(th) * 0.5f, -stretch, std::sin(th) * 0.5f}, n);
      }
    }
  }
  int rows = rings + (stretch > 0 ? 1 : 0);
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < seg; ++s) {
      unsigned a = base + r * (seg + 1) + s, b = a + seg + 1;
      i.insert(i.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

void MakeCylinder(Verts& v, Idx& i) {
  const int seg = 32;
  unsigned base = static_cast<unsigned>(v.size() / 6);
  for (int s = 0; s <= seg; ++s) {
    float th = 2 * Mathf::PI * static_cast<float>(s) / seg;
    Vector3 n{std::cos(th), 0, std::sin(th)};
    Push(v, Vector3{n.x * 0.5f, 1, n.z * 0.5f}, n);
    Push(v, Vector3{n.x * 0.5f, -1, n.z * 0.5f}, n);
  }
  for (int s = 0; s < seg; ++s) {
    unsigned a = base + 2 * s;
    i.insert(i.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  for (float y : {1.0f, -1.0f}) {
    unsigned c = static_cast<unsigned>(v.size() / 6);
    Push(v, Vector3{0, y, 0}, Vector3{0, y, 0});
    for (int s = 0; s <= seg; ++s) {
      float th = 2 * Mathf::PI * static_cast<float>(s) / seg;
      Push(v, Vector3{std::cos(th) * 0.5f, y, std::sin(th) * 0.5f}, Vector3{0, y, 0});
    }
    for (int s = 0; s < seg; ++s) i.insert(i.end(), {c, c + 1 + s, c + 2 + s});
  }
}

void MakeFlat(Verts& v, Idx& i, bool plane) {
  // The plane lies on the ground, 10 units a side; the quad stands facing the camera.
  unsigned base = static_cast<unsigned>(v.size() / 6);
  for (int k = 0; k < 4; ++k) {
    float a = (k == 0 || k == 3) ? -0.5f : 0.5f, b = (k < 2) ? -0.5f : 0.5f;
    if (plane)
      Push(v, Vector3{a * 10, 0, b * 10}, Vector3::up());
    else
      Push(v, Vector3{a, b, 0}, Vector3::back());
  }
  i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

unsigned Compile(GLenum type, const char* src, std::string& error) {
  unsigned s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::unique_ptr<WorldRenderer> WorldRenderer::Create(std::string& error) {
  std::unique_ptr<WorldRenderer> r(new WorldRenderer);
  if (!r->Build(error)) return nullptr;
  return r;
}

WorldRenderer::~WorldRenderer() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  }
  if (program_) glDeleteProgram(program_);
}

bool WorldRenderer::Build(std::string& error) {
  unsigned vs = Compile(GL_VERTEX_SHADER, kVertex, error);
  if (!vs) return false;
  unsigned fs = Compile(GL_FRAGMENT_SHADER, kFragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    error = log;
    return false;
  }
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uModel_ = glGetUniformLocation(program_, "uModel");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uEmission_ = glGetUniformLocation(program_, "uEmission");
  uAmbient_ = glGetUniformLocation(program_, "uAmbient");
  uSun_ = glGetUniformLocation(program_, "uSun");
  uEye_ = glGetUniformLocation(program_, "uEye");
  uFogColor_ = glGetUniformLocation(program_, "uFogColor");
  uFogDensity_ = glGetUniformLocation(program_, "uFogDensity");

  for (int s = 0; s < 6; ++s) {
    Verts v;
    Idx i;
    switch (static_cast<Shape>(s)) {
      case Shape::Box:
        MakeBox(v, i);
        break;
      case Shape::Sphere:
        MakeRound(v, i, 0);
        break;
      case Shape::Capsule:
        MakeRound(v, i, 0.5f);
        break;
      case Shape::Cylinder:
        MakeCylinder(v, i);
        break;
      case Shape::Plane:
        MakeFlat(v, i, true);
        break;
      case Shape::Quad:
        MakeFlat(v, i, false);
        break;
    }
    meshes_[s] = Upload(v, i);
  }
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while building the meshes";
    return false;
  }
  return true;
}

WorldRenderer::Mesh WorldRenderer::Upload(const Verts& vertices, const Idx& indices) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
               vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned)),
               indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  m.count = static_cast<int>(indices.size());
  return m;
}

void WorldRenderer::Render(Runtime& rt, int fbw, int fbh) {
  WorldView view = CollectWorld(rt);
  glViewport(0, 0, fbw, fbh);
  glClearColor(view.clear.r, view.clear.g, view.clear.b, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  hasView_ = view.hasCamera && fbw > 0 && fbh > 0;
  if (!hasView_) return;

  float aspect = view.aspectOverride > 0 ? view.aspectOverride
                                         : static_cast<float>(fbw) / static_cast<float>(fbh);
  float zNear = std::max(1e-3f, view.nearClip), zFar = std::max(zNear + 1e-2f, view.farClip);
  Mat4 proj =
      view.orthographic
          ? Mat4::Orthographic(std::max(1e-3f, view.orthographicSize), aspect, zNear, zFar)
          : Mat4::Perspective(std::clamp(view.fieldOfView, 1.0f, 179.0f), aspect, zNear, zFar);
  viewProjection_ = proj * Mat4::View(view.eye, view.rotation);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  // The sun comes from above, over the camera's shoulder.
  Vector3 sun = (view.rotation * Vector3{0.4f, -1.0f, 0.6f}).normalized();
  if (sun.y > -0.3f) sun = Vector3{0.3f, -1.0f, 0.4f}.normalized();
  glUniform3f(uSun_, sun.x, sun.y, sun.z);
  glUniform3f(uAmbient_, view.ambient.r, view.ambient.g, view.ambient.b);
  glUniform3f(uEye_, view.eye.x, view.eye.y, view.eye.z);
  glUniform3f(uFogColor_, view.fogColor.r, view.fogColor.g, view.fogColor.b);
  glUniform1f(uFogDensity_, view.fog ? view.fogDensity : 0.0f);

  // Opaque first, then see-through ones from far to near.
  std::vector<const DrawItem*> order;
  for (const DrawItem& d : view.items) order.push_back(&d);
  auto depth = [&](const DrawItem* d) {
    Vector3 p{d->model.at(0, 3), d->model.at(1, 3), d->model.at(2, 3)};
    return (p - view.eye).sqrMagnitude();
  };
  std::stable_sort(order.begin(), order.end(), [&](const DrawItem* a, const DrawItem* b) {
    bool ta = a->color.a < 0.999f, tb = b->color.a < 0.999f;
    if (ta != tb) return !ta;
    return ta && depth(a) > depth(b);
  });
  for (const DrawItem* d : order) {
    if (d->color.a <= 0.001f) continue;
    Mat4 mvp = viewProjection_ * d->model;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, d->model.m);
    glUniform4f(uColor_, d->color.r, d->color.g, d->color.b, d->color.a);
    glUniform3f(uEmission_, d->emission.r, d->emission.g, d->emission.b);
    glDepthMask(d->color.a < 0.999f ? GL_FALSE : GL_TRUE);
    const Mesh& m = meshes_[static_cast<int>(d->shape)];
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  }
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

void WorldRenderer::PaintTextMeshes(ImDrawList* dl, Runtime& rt, int width, int height,
                                    const UiTheme& theme) {
  if (!hasView_ || !theme.text) return;
  for (TextMesh* t : rt.FindObjectsOfType<TextMesh>()) {
    if (t->text.empty()) continue;
    float clip[4];
    viewProjection_.Apply(t->transform().position(), clip);
    if (clip[3] <= 0.01f) continue;  // behind the camera
    float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    if (nx < -1.2f || nx > 1.2f || ny < -1.2f || ny > 1.2f) continue;
    float x = (nx * 0.5f + 0.5f) * width, y = (1 - (ny * 0.5f + 0.5f)) * height;
    // Farther text is smaller, as in the world.
    float size = std::clamp(
        (t->fontSize > 0 ? t->fontSize : 32) * t->characterSize * UiScale(height) * 6.0f / clip[3],
        8.0f, 96.0f);
    PixelBox box{x - 400, y - size, 800, 2 * size};
    DrawText(dl, theme, box,
             PixelBox{0, 0, static_cast<float>(width), static_cast<float>(height)}, t->text, true,
             t->color, size, UiScale(height), TextAnchor::MiddleCenter);
  }
}

}  // namespace window
