/*
 * Draws the 3D world with OpenGL as instanced shapes. Build makes the programs, the six meshes and
 * the shadow map once; each Render then collects the scene, fits the sun's view, lets Plan sort
 * the items into passes, uploads all instances together and draws shadows, opaque shapes, sky,
 * outlines, see-through shapes, effects and debug lines in that order. The passes share
 * instances_, which batches index by position, and the stencil buffer, where opaque shapes leave
 * marks that the outlines test. PaintTextMeshes comes after Render, because it projects labels
 * with the matrix that Render stored.
 */
#include "app/window/world_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/window/gl.h"
#include "platform/ui/graphic.h"

namespace window {
namespace {

// Every shape is an instance: where it lands on the screen, its placement, normal turn, colour
// and glow come per instance.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aClip;
layout(location = 6) in mat4 aModel;
layout(location = 10) in mat3 aNormalTurn;
layout(location = 13) in vec4 aColor;
layout(location = 14) in vec3 aEmission;
uniform mat4 uLight;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLightPos;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
  vec4 world = aModel * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = aNormalTurn * aNormal;
  vLightPos = uLight * world;
  vColor = aColor;
  vEmission = aEmission;
  gl_Position = aClip * vec4(aPos, 1.0);
}
)";

// Built twice: with SHADOWS for frames with a shadow map, and without, so a frame without one
// pays nothing for it (a software renderer runs both sides of a branch).
const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLightPos;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform vec3 uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uGround;
uniform vec3 uSun;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform sampler2DShadow uShadow;
out vec4 fragColor;

// How much of the sun reaches the point: 1 lit, 0 in shadow, soft at the edges.
float Sunlight(vec3 n) {
#ifdef SHADOWS
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.z > 1.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  float slope = 1.0 - max(dot(n, -uSun), 0.0);
  float bias = 0.0008 + 0.002 * slope;
  vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
  float lit = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      lit += texture(uShadow, vec3(p.xy + vec2(x, y) * texel * 1.5, p.z - bias));
  return lit / 9.0;
#else
  return 1.0;
#endif
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uEye - vWorld);
  // Both sides of a surface are lit as the side the camera sees.
  n = faceforward(n, -toEye, n);
  float diffuse = max(dot(n, -uSun), 0.0) * Sunlight(n);
  // Light from the sky above and the ground below, then the sun, a rim and a small highlight.
  vec3 sky = mix(uGround, uSkyTop, n.y * 0.5 + 0.5);
  vec3 light = uAmbient * 0.6 + sky * 0.45 + vec3(1.0, 0.96, 0.88) * diffuse * 0.95;
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.22;
  float shine = pow(max(dot(reflect(uSun, n), toEye), 0.0), 24.0) * 0.18 * diffuse;
  vec3 lit = vColor.rgb * light + uSkyTop * rim + vec3(shine) + vEmission;
  float d = distance(vWorld, uEye) * uFogDensity;
  float fog = exp(-d * d);
  fragColor = vec4(mix(uFogColor, lit, fog), vColor.a);
}
)";

// The shadow casters and the outlines: only where the instance lands.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aClip;
void main() { gl_Position = aClip * vec4(aPos, 1.0); }
)";

// Writes no colour: the shadow pass needs only the depth that the rasterizer stores by itself.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Gives every pixel one colour, for the outline passes, which set it between batches.
const char* kFlatFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Particles, trails, lines and the overlay's outlines: coloured vertices, particles round.
const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// r is the squared distance from the centre, so halfway out it is 0.25 and alpha is still 1 -
// 0.0625 = 0.9375. Ribbons and lines pass uv (0, 0) and keep their full alpha.
const char* kEffectFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  // uv (0, 0) is a plain colour; particles run -1..1 across and fade out to a round edge.
  float r = dot(vUv, vUv);
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

// A triangle over the whole screen at the far plane, drawn after the opaque shapes so only the
// pixels nothing covers look up their direction's sky colour.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes each pixel back to a point on the far plane and colours by the direction from the eye.
// Below the horizon the ground colour is reached in full at dir.y = -0.2. uSun is the way the
// light travels, so -uSun points at the sun; the high power draws its disc and the low one the
// glow round it.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uSun;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uEye);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.55))
                        : mix(uHorizon, uGround, min(1.0, -dir.y * 5.0));
  float toSun = max(dot(dir, -uSun), 0.0);
  c += vec3(1.0, 0.9, 0.7) * (pow(toSun, 600.0) * 1.2 + pow(toSun, 12.0) * 0.18);
  fragColor = vec4(c, 1.0);
}
)";

using Verts = std::vector<float>;
using Idx = std::vector<unsigned>;

// Six floats a vertex, position then normal. The builders divide v.size() by 6 to find their next
// vertex index, and Upload uses the same stride, so the three change together.
void Push(Verts& v, Vector3 p, Vector3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); }

// Every face gets its own four corners, 24 in all, because a corner shared by three faces could
// hold only one normal and the edges would look rounded.
void MakeBox(Verts& v, Idx& i) {
  const Vector3 normals[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : normals) {
    // Two axes across the face.
    Vector3 a = std::fabs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    // The first axis must not be parallel to the normal or this product would be zero, which is
    // why the top and bottom faces take X instead of Y.
    Vector3 b = Vector3::Cross(n, a);
    unsigned base = static_cast<unsigned>(v.size() / 6);
    for (int k = 0; k < 4; ++k) {
      // k walks round the face: (-,-), (+,-), (+,+), (-,+). Triangles 0-1-2 and 0-2-3 then cover
      // it without overlap.
      float sa = (k == 0 || k == 3) ? -0.5f : 0.5f, sb = (k < 2) ? -0.5f : 0.5f;
      Push(v, n * 0.5f + a * sa + b * sb, n);
    }
    i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// A sphere of radius 0.5, or a capsule when its halves are pulled apart by `stretch`.
void MakeRound(Verts& v, Idx& i, float stretch) {
  // Vertices are laid out in rows from top to bottom, 33 to a row, as the last column repeats the
  // first to close the ring. The indices below count on that row length.
  const int seg = 32, rings = 16;
  unsigned base = static_cast<unsigned>(v.size() / 6);
  for (int r = 0; r <= rings; ++r) {
    float phi = Mathf::PI * static_cast<float>(r) / rings;  // 0 at the top
    float y = std::cos(phi) * 0.5f, rr = std::sin(phi) * 0.5f;
    // The equator row belongs to the upper half. With stretch 0.5 the top lies at 0.5 + 0.5 = 1
    // and the bottom at -1, the extent MeshHalfExtent gives for a capsule.
    float off = r <= rings / 2 ? stretch : -stretch;
    for (int s = 0; s <= seg; ++s) {
      float th = 2 * Mathf::PI * static_cast<float>(s) / seg;
      Vector3 n{std::cos(th) * std::sin(phi), std::cos(phi), std::sin(th) * std::sin(phi)};
      Push(v, Vector3{std::cos(th) * rr, y + off, std::sin(th) * rr}, n);
    }
    // A capsule repeats its equator so the straight part joins the halves.
    if (stretch > 0 && r == rings / 2) {
      // This second equator row must come straight after the first, since the index loop joins
      // each row to the next one.
      for (int s = 0; s <= seg; ++s) {
        float th = 2 * Mathf::PI * static_cast<float>(s) / seg;
        Vector3 n{std::cos(th), 0, std::sin(th)};
        Push(v, Vector3{std::cos(th) * 0.5f, -stretch, std::sin(th) * 0.5f}, n);
      }
    }
  }
  // Bands between rows, not rows: 16 for the sphere's 17 rows and 17 for the capsule's 18.
  int rows = rings + (stretch > 0 ? 1 : 0);
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < seg; ++s) {
      // a is a corner in the upper row and b the one right below it; the two triangles fill the
      // cell between them and the next column.
      unsigned a = base + r * (seg + 1) + s, b = a + seg + 1;
      i.insert(i.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

// Radius 0.5 and y from -1 to 1. The caps get vertices of their own with vertical normals, so the
// rim stays a sharp edge instead of sharing the side's normals.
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
    // The side's vertices come in pairs, top at the even offset and bottom at the odd one, so each
    // step along the ring advances by two.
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
    // A fan round the centre vertex c. Both caps use the same index order and so wind opposite
    // ways as seen from outside, which is fine only because Render draws with face culling off.
    for (int s = 0; s < seg; ++s) i.insert(i.end(), {c, c + 1 + s, c + 2 + s});
  }
}

void MakeFlat(Verts& v, Idx& i, bool plane) {
  // The plane lies on the ground, 10 units a side; the quad stands facing the camera.
  unsigned base = static_cast<unsigned>(v.size() / 6);
  // The same walk round four corners as in MakeBox, so the same two triangles fill it.
  for (int k = 0; k < 4; ++k) {
    float a = (k == 0 || k == 3) ? -0.5f : 0.5f, b = (k < 2) ? -0.5f : 0.5f;
    if (plane)
      Push(v, Vector3{a * 10, 0, b * 10}, Vector3::up());
    else
      Push(v, Vector3{a, b, 0}, Vector3::back());
  }
  i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// `defines` go under the version line.
unsigned Compile(GLenum type, const char* src, const char* defines, std::string& error) {
  unsigned s = glCreateShader(type);
  std::string text = ShaderForThisGl(src);
  // GLSL wants #version ahead of any other directive, so the defines go in after the first
  // newline. An empty defines leaves the text unchanged.
  text.insert(text.find('\n') + 1, defines);
  const char* text_ptr = text.c_str();
  glShaderSource(s, 1, &text_ptr, nullptr);
  glCompileShader(s);
  int ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zeroed so that the message is a valid, empty string even if the driver writes nothing.
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns 0 with error filled when either shader or the link fails, and deletes what it made on
// the way.
unsigned Link(const char* vertex, const char* fragment, const char* defines, std::string& error) {
  unsigned vs = Compile(GL_VERTEX_SHADER, vertex, defines, error);
  if (!vs) return 0;
  unsigned fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  unsigned program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // A shader still attached is only marked for deletion, so the linked program is not harmed, and
  // the shaders go away with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

// glUniform calls act on the program in use, so glUseProgram must come first. Alpha is dropped.
void SetColor3(int location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// t = 0 gives a and t = 1 gives b; alpha is set to 1 whatever the inputs hold.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

}  // namespace

// Derives the whole sky from the camera's clear colour. For (0.5, 0.7, 0.9) the zenith is (0.31,
// 0.49, 0.885) and the horizon, 38% of the way to white, is (0.69, 0.814, 0.938). Render also
// clears with the horizon, and uses it as haze when the scene has no fog.
SkyColours SkyFrom(Color sky) {
  SkyColours c;
  c.zenith = {sky.r * 0.62f, sky.g * 0.7f, std::min(1.0f, sky.b * 0.95f + 0.03f), 1};
  c.horizon = Mix(sky, Color::white(), 0.38f);
  c.ground = Mix(c.horizon, Color{0.2f, 0.22f, 0.25f, 1}, 0.45f);
  return c;
}

// Needs a current GL context. On failure it returns null with error set, and the destructor frees
// whatever Build had finished.
std::unique_ptr<WorldRenderer> WorldRenderer::Create(std::string& error) {
  std::unique_ptr<WorldRenderer> r(new WorldRenderer);
  if (!r->Build(error)) return nullptr;
  return r;
}

// Skips names that are zero, so it also serves a renderer whose Build stopped halfway. The context
// that made the objects must still be current.
WorldRenderer::~WorldRenderer() {
  for (Mesh& m : meshes_) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ebo) glDeleteBuffers(1, &m.ebo);
  }
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
  if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
  if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  for (Program* p : {&lit_, &litUnshadowed_, &depth_, &flat_, &sky_, &effect_})
    if (p->id) glDeleteProgram(p->id);
}

// Returns false at the first program that fails. A missing shadow map alone is no failure, as
// FitShadow then reports no shadows and Render picks the unshadowed program.
bool WorldRenderer::Build(std::string& error) {
  struct Source {
    Program* program;
    const char* vertex;
    const char* fragment;
    const char* defines;
  };
  for (const Source& src : {Source{&lit_, kLitVertex, kLitFragment, "#define SHADOWS 1\n"},
                            Source{&litUnshadowed_, kLitVertex, kLitFragment, ""},
                            Source{&depth_, kDepthVertex, kDepthFragment, ""},
                            Source{&flat_, kDepthVertex, kFlatFragment, ""},
                            Source{&sky_, kSkyVertex, kSkyFragment, ""},
                            Source{&effect_, kEffectVertex, kEffectFragment, ""}}) {
    Program& p = *src.program;
    p.id = Link(src.vertex, src.fragment, src.defines, error);
    if (!p.id) return false;
    // One list of names serves all six programs: a uniform that a program lacks gets location -1,
    // and GL silently ignores writes to that.
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.mvp = at("uMvp");
    p.light = at("uLight");
    p.color = at("uColor");
    p.ambient = at("uAmbient");
    p.skyTop = at("uSkyTop");
    p.ground = at("uGround");
    p.sun = at("uSun");
    p.eye = at("uEye");
    p.fogColor = at("uFogColor");
    p.fogDensity = at("uFogDensity");
    p.shadow = at("uShadow");
    p.invViewProj = at("uInvViewProj");
    p.zenith = at("uZenith");
    p.horizon = at("uHorizon");
  }

  // The instances' buffer, which every shape's vertex array reads per instance.
  glGenBuffers(1, &instanceVbo_);
  // meshes_ is indexed by the Shape value, and DrawBatches looks shapes up the same way, so a new
  // shape needs a case here and a larger count. instanceVbo_ must already exist, because Upload
  // binds it.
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
  // The sky has no vertex data, but a core profile still refuses to draw without a vertex array
  // bound.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &streamVao_);
  glBindVertexArray(streamVao_);
  glGenBuffers(1, &streamVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  // Nine floats a vertex: position 3, uv 2, colour 4. Vertex writes them in this order and Stream
  // divides by 9 to count them.
  const GLsizei stride = 9 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
  // Without a shadow map the world is still drawn, only without shadows.
  BuildShadowMap();
  // GL holds an error until it is read, so this one check covers the calls above it.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(e) + " while building the meshes";
    return false;
  }
  return true;
}

// Makes a framebuffer with a depth texture and no colour. If the driver finds it incomplete, both
// names go back to 0, which FitShadow and the destructor take as absent.
bool WorldRenderer::BuildShadowMap() {
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // Unsigned integers: the one type ES takes for a 24-bit depth texture, and fine on GL 3.3.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps the shader's offset samples at the border from wrapping round to the opposite
  // side of the map.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With compare mode on, sampling returns the outcome of a depth test instead of the depth, as
  // sampler2DShadow in the lit shader expects. LEQUAL yields 1 where the point is no farther from
  // the sun than the stored surface.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // Without any colour attachment, drawing and reading colour are switched off, or some drivers
  // call the framebuffer incomplete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);  // ES has no glDrawBuffer
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    shadowFbo_ = shadowTexture_ = 0;
  }
  return ok;
}

namespace {

// An instance's floats: to the clip space 0-15, placement 16-31, normal turn 32-40, colour
// 41-44, glow 45-47.
constexpr size_t kInstanceFloats = 48;

// Points the bound vertex array's instance attributes at instance `first` of the bound buffer.
void PointInstances(size_t first) {
  // GL 3.3 has no draw call that takes a first instance, so the start is moved in the pointers
  // instead. For instance 2 the colour starts at (2 * 48 + 41) * 4 = 548 bytes. The buffer must be
  // bound, since each pointer call captures the current GL_ARRAY_BUFFER.
  const GLsizei stride = kInstanceFloats * sizeof(float);
  auto at = [&](size_t floats) {
    return reinterpret_cast<void*>((first * kInstanceFloats + floats) * sizeof(float));
  };
  // A matrix attribute takes one location per column: 2-5 to clip space, 6-9 placement, and 10-12
  // the normal turn below.
  for (unsigned c = 0; c < 8; ++c) glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride, at(4 * c));
  for (unsigned c = 0; c < 3; ++c)
    glVertexAttribPointer(10 + c, 3, GL_FLOAT, GL_FALSE, stride, at(32 + 3 * c));
  glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, at(41));
  glVertexAttribPointer(14, 3, GL_FLOAT, GL_FALSE, stride, at(45));
}

}  // namespace

// Records a mesh in a vertex array that also keeps its index buffer. Attributes 0 and 1 stay tied
// to the mesh's own buffer even after instanceVbo_ is bound, because the binding is captured when
// the pointer is set.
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
  // The per-instance attributes: to the clip space and placement (4 columns each), normal
  // turn (3), colour, glow. Each batch points them at its first instance.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (unsigned a = 2; a <= 14; ++a) {
    glEnableVertexAttribArray(a);
    // A divisor of 1 steps the attribute once per instance, so all vertices of a shape read the
    // same placement and colour.
    glVertexAttribDivisor(a, 1);
  }
  PointInstances(0);
  // Unbound so that later element-buffer bindings cannot change this mesh.
  glBindVertexArray(0);
  m.count = static_cast<int>(indices.size());
  return m;
}

// Draws each batch with one call. The caller must have the program in use and instances_ uploaded;
// the batches hold only positions in that buffer.
void WorldRenderer::DrawBatches(const std::vector<Batch>& batches) {
  for (const Batch& b : batches) {
    const Mesh& m = meshes_[static_cast<int>(b.shape)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    PointInstances(static_cast<size_t>(b.first));
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, b.count);
    ++stats_.drawCalls;
  }
}

// The sky lies at depth 1, exactly what the buffer was cleared to, so the test has to be LEQUAL;
// with LESS no sky pixel would pass. It writes no depth, and puts both settings back for the
// passes after it.
void WorldRenderer::DrawSky(const WorldView& view, const SkyColours& sky, const Mat4& vp) {
  glUseProgram(sky_.id);
  Mat4 inv = vp.Inverse();
  glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, inv.m);
  glUniform3f(sky_.eye, view.eye.x, view.eye.y, view.eye.z);
  Vector3 sun = view.sun.normalized();
  glUniform3f(sky_.sun, sun.x, sun.y, sun.z);
  SetColor3(sky_.zenith, sky.zenith);
  SetColor3(sky_.horizon, sky.horizon);
  SetColor3(sky_.ground, sky.ground);
  // At the far plane, where the depth buffer is still clear.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao_);
  // The vertex shader makes the corners from the vertex number: (-1,-1), (3,-1) and (-1,3), one
  // triangle that covers the whole screen.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Finds an orthographic view from the sun round the nearby casters. It returns false, leaving
// light as it was, when there is no shadow map or nothing near enough casts.
bool WorldRenderer::FitShadow(const WorldView& view, Mat4& light) const {
  // The shadow map covers the shapes near the camera: their centre and reach, within a limit
  // so a far building does not blur every shadow.
  const float kReach = 80;
  // Starts inside out, so the first caster sets every side.
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  int casters = 0;
  for (const DrawItem& d : view.items) {
    if (!d.castShadows || d.color.a < 0.5f) continue;
    if ((d.center - view.eye).magnitude() > kReach) continue;
    // Half the diagonal bounds the shape however it is turned.
    float r = d.worldSize.magnitude() * 0.5f;
    lo = {std::min(lo.x, d.center.x - r), std::min(lo.y, d.center.y - r), std::min(lo.z, d.center.z - r)};
    hi = {std::max(hi.x, d.center.x + r), std::max(hi.y, d.center.y + r), std::max(hi.z, d.center.z + r)};
    ++casters;
  }
  if (!shadowFbo_ || casters == 0) return false;
  Vector3 center = (lo + hi) * 0.5f;
  // At least 2, so that a single small caster does not shrink the view to almost nothing, and at
  // most kReach.
  float radius = std::clamp((hi - lo).magnitude() * 0.5f, 2.0f, kReach);
  Vector3 sun = view.sun.normalized();
  // The sun's eye stands two radii back from the centre. With radius 10 that is 20 units away with
  // a depth range of 0.1 to 40, so the centre sits in the middle. Z serves as up because Y would
  // be parallel to a sun shining straight down.
  light = Mat4::Orthographic(radius, 1, 0.1f, radius * 4) *
          Mat4::LookAt(center - sun * (radius * 2), center, Vector3{0, 0, 1});
  return true;
}

// Expects batches made with light_, as the depth program uses only the clip matrix. It leaves the
// viewport at the shadow map's size, so Render has to set its own again.
void WorldRenderer::ShadowPass(const std::vector<Batch>& casters) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  // A clear obeys the depth mask, so the mask must be on here; the passes that turn it off turn it
  // back on.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Pushes the stored depths slightly away from the sun, so that a lit surface does not shade
  // itself in stripes.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  glUseProgram(depth_.id);
  DrawBatches(casters);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Replaces the buffer's contents and draws them at once, so a caller may reuse its vector right
// after, as DrawDebug does. The program must be in use already.
void WorldRenderer::Stream(const std::vector<float>& v, unsigned mode) {
  if (v.empty()) return;
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
               GL_STREAM_DRAW);
  glDrawArrays(mode, 0, static_cast<GLsizei>(v.size() / 9));
  ++stats_.drawCalls;
}

namespace {
// Appends one vertex in the nine-float layout that Build set for the stream's vertex array.
void Vertex(std::vector<float>& v, Vector3 p, float u, float w, Color c) {
  v.insert(v.end(), {p.x, p.y, p.z, u, w, c.r, c.g, c.b, c.a});
}
}  // namespace

// Particles and ribbons are tested against the world's depth but write none, so they do not cut
// holes in each other. Both go into one buffer and one draw, ribbons after particles.
void WorldRenderer::DrawEffects(const WorldView& view) {
  if (view.particles.empty() && view.ribbons.empty()) return;
  glUseProgram(effect_.id);
  glUniformMatrix4fv(effect_.mvp, 1, GL_FALSE, viewProjection_.m);
  glDepthMask(GL_FALSE);
  // The camera's own right and up axes, so every particle's square faces the screen.
  Vector3 right = view.rotation * Vector3::right(), up = view.rotation * Vector3::up();
  std::vector<float>& v = scratch_;
  v.clear();
  // Particles far to near, so the near ones blend over the far.
  std::vector<const Billboard*> order;
  order.reserve(view.particles.size());
  for (const Billboard& b : view.particles) order.push_back(&b);
  std::sort(order.begin(), order.end(), [&](const Billboard* a, const Billboard* b) {
    return (a->position - view.eye).sqrMagnitude() > (b->position - view.eye).sqrMagnitude();
  });
  for (const Billboard* b : order) {
    Vector3 r = right * (b->size * 0.5f), u = up * (b->size * 0.5f);
    Vector3 p = b->position;
    // Two triangles per particle. The uv corners of -1 and 1 put the centre at 0, from which the
    // shader cuts the round shape.
    Vertex(v, p - r - u, -1, -1, b->color);
    Vertex(v, p + r - u, 1, -1, b->color);
    Vertex(v, p + r + u, 1, 1, b->color);
    Vertex(v, p - r - u, -1, -1, b->color);
    Vertex(v, p + r + u, 1, 1, b->color);
    Vertex(v, p - r + u, -1, 1, b->color);
  }
  for (const Ribbon& rb : view.ribbons) {
    // Written as i + 1 < size because size - 1 would wrap round for an empty ribbon. One point
    // draws nothing. widths and colors are read at the same indices, so they must be as long as
    // points.
    for (size_t i = 0; i + 1 < rb.points.size(); ++i) {
      Vector3 a = rb.points[i], b = rb.points[i + 1];
      Vector3 along = b - a;
      // A segment shorter than 0.00001 units has no usable direction for the cross product.
      if (along.sqrMagnitude() < 1e-10f) continue;
      // Across the segment, facing the camera.
      Vector3 side = Vector3::Cross(along, view.eye - (a + b) * 0.5f).normalized();
      // Each end uses its own width and colour, so a ribbon can taper and fade along its length.
      Vector3 sa = side * (rb.widths[i] * 0.5f), sb = side * (rb.widths[i + 1] * 0.5f);
      Vertex(v, a - sa, 0, 0, rb.colors[i]);
      Vertex(v, a + sa, 0, 0, rb.colors[i]);
      Vertex(v, b + sb, 0, 0, rb.colors[i + 1]);
      Vertex(v, a - sa, 0, 0, rb.colors[i]);
      Vertex(v, b + sb, 0, 0, rb.colors[i + 1]);
      Vertex(v, b - sb, 0, 0, rb.colors[i + 1]);
    }
  }
  Stream(v, GL_TRIANGLES);
  glDepthMask(GL_TRUE);
}

// Draws the navmesh fill first, then its edges together with the collider lines. navTriangles
// holds three points per triangle.
void WorldRenderer::DrawDebug(const WorldView& view) {
  if (view.debugLines.empty() && view.navTriangles.empty()) return;
  glUseProgram(effect_.id);
  glUniformMatrix4fv(effect_.mvp, 1, GL_FALSE, viewProjection_.m);
  glDepthMask(GL_FALSE);
  std::vector<float>& v = scratch_;
  v.clear();
  const Color fill{0.2f, 0.85f, 1.0f, 0.28f}, edge{0.4f, 0.95f, 1.0f, 0.9f};
  const Vector3 lift{0, 0.04f, 0};  // just above the ground it lies on
  for (const Vector3& p : view.navTriangles) Vertex(v, p + lift, 0, 0, fill);
  Stream(v, GL_TRIANGLES);
  v.clear();
  // The modulo closes the triangle: k = 0, 1, 2 gives the edges 0-1, 1-2 and 2-0. Leftover points
  // that make no full triangle get no edges.
  for (size_t i = 0; i + 2 < view.navTriangles.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      Vertex(v, view.navTriangles[i + k] + lift, 0, 0, edge);
      Vertex(v, view.navTriangles[i + (k + 1) % 3] + lift, 0, 0, edge);
    }
  for (const DebugLine& l : view.debugLines) {
    Vertex(v, l.a, 0, 0, l.color);
    Vertex(v, l.b, 0, 0, l.color);
  }
  // Lines hidden behind the world show faintly, so a buried collider is still found.
  Stream(v, GL_LINES);
  // GREATER passes only where something nearer is already drawn, so the second draw adds just the
  // hidden parts. Alpha is the ninth float of each vertex, hence index 8 and steps of 9; an edge's
  // 0.9 becomes 0.225.
  glDepthFunc(GL_GREATER);
  for (size_t i = 8; i < v.size(); i += 9) v[i] *= 0.25f;
  Stream(v, GL_LINES);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
}

namespace {

// How normals turn with a placement: the inverse transpose of its 3x3, whose columns are the
// cross products of the placement's columns over its determinant. The shader normalizes and
// lights a surface from the side the camera sees, so neither the determinant's size nor its
// sign matters and it is left out.
void NormalTurn(const Mat4& m, float out[9]) {
  // The model's columns, that is, where the shape's own axes end up in the world.
  Vector3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
      c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
  Vector3 n[3] = {Vector3::Cross(c1, c2), Vector3::Cross(c2, c0), Vector3::Cross(c0, c1)};
  for (int c = 0; c < 3; ++c) out[3 * c] = n[c].x, out[3 * c + 1] = n[c].y, out[3 * c + 2] = n[c].z;
}

// Half the extent of each shape's mesh along its own axes.
Vector3 MeshHalfExtent(Shape s) {
  // These must agree with the mesh builders: the plane's 10 units give 5, and the flat shapes have
  // no thickness along their normal.
  switch (s) {
    case Shape::Capsule:
    case Shape::Cylinder:
      return {0.5f, 1, 0.5f};
    case Shape::Plane:
      return {5, 0, 5};
    case Shape::Quad:
      return {0.5f, 0.5f, 0};
    default:
      return {0.5f, 0.5f, 0.5f};
  }
}

// The shape's world box: half its extent along each world axis.
Vector3 WorldHalfExtent(const DrawItem& d) {
  Vector3 h = MeshHalfExtent(d.shape);
  // Adds up what each own axis contributes to one world axis, whatever its sign. A unit box turned
  // 45 degrees about Y reaches 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along X.
  auto row = [&](int r) {
    return std::fabs(d.model.at(r, 0)) * h.x + std::fabs(d.model.at(r, 1)) * h.y +
           std::fabs(d.model.at(r, 2)) * h.z;
  };
  return {row(0), row(1), row(2)};
}

// The planes of what a view-projection sees, each (normal, offset) pointing inwards.
struct Frustum {
  float plane[6][4];
  // A point is in view when -w <= x <= w, and likewise for y and z. Written as w + x >= 0 and w -
  // x >= 0, each side is the matrix's last row plus or minus row k, which gives the six planes
  // directly.
  explicit Frustum(const Mat4& vp) {
    for (int k = 0; k < 3; ++k)
      for (int side = 0; side < 2; ++side) {
        float sign = side ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c) plane[2 * k + side][c] = vp.at(3, c) + sign * vp.at(k, c);
      }
  }
  bool Sees(Vector3 center, float radius) const {
    for (const auto& p : plane) {
      // The planes are not normalized, so the radius is scaled by the normal's length instead. A
      // sphere is rejected only when wholly outside one plane; one near a corner may pass though
      // it is not visible, which costs a draw but loses nothing.
      float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (p[0] * center.x + p[1] * center.y + p[2] * center.z + p[3] < -radius * length) return false;
    }
    return true;
  }
};

}  // namespace

void WorldRenderer::AddBatches(const std::vector<const DrawItem*>& items, const Mat4& toClip,
                               std::vector<Batch>& out) {
  // Neighbours of the same shape join one batch, so box, box, sphere becomes {Box, 0, 2} and
  // {Sphere, 2, 1}. Callers sort by shape to keep batches few. The second test starts a new batch
  // if other instances were appended since, as a batch must be one unbroken run.
  for (const DrawItem* d : items) {
    if (out.empty() || out.back().shape != d->shape ||
        out.back().first + out.back().count != static_cast<int>(instances_.size()))
      out.push_back(Batch{d->shape, static_cast<int>(instances_.size()), 0});
    ++out.back().count;
    Instance& in = instances_.emplace_back();
    // Multiplied here as the shapes always were, so coplanar faces settle their depth the same way.
    Mat4 clip = toClip * d->model;
    std::copy(clip.m, clip.m + 16, in.clip);
    std::copy(d->model.m, d->model.m + 16, in.model);
    NormalTurn(d->model, in.normal);
    in.color[0] = d->color.r, in.color[1] = d->color.g, in.color[2] = d->color.b, in.color[3] = d->color.a;
    in.emission[0] = d->emission.r, in.emission[1] = d->emission.g, in.emission[2] = d->emission.b;
  }
}

// Fills instances_ and the batches of every pass. It needs viewProjection_ set, and light_ too
// when shadows is true. The lists hold pointers into view.items, which must not change meanwhile.
void WorldRenderer::Plan(const WorldView& view, float fov, int fbh, bool shadows, Passes& passes) {
  // Checks the size only; the order of Instance's fields must match the offsets in PointInstances
  // as well.
  static_assert(sizeof(Instance) == kInstanceFloats * sizeof(float));
  instances_.clear();
  auto isGround = [](const DrawItem& d) { return d.shape == Shape::Plane || d.shape == Shape::Quad; };
  auto depth = [&](const DrawItem* d) { return (d->center - view.eye).sqrMagnitude(); };
  // Grouping by shape keeps batches few; within a shape, nearer items go first so that the depth
  // test can skip pixels they cover.
  auto nearFirst = [&](const DrawItem* a, const DrawItem* b) {
    if (a->shape != b->shape) return a->shape < b->shape;
    return depth(a) < depth(b);
  };

  // Opaque shapes: the outlined ones, the player's, the ground; see-through ones apart.
  const Frustum frustum(viewProjection_);
  std::vector<const DrawItem*> marked, hero, ground, seeThrough;
  for (const DrawItem& d : view.items) {
    // A little more than its reach, for the outline grown round it.
    if (!frustum.Sees(d.center, d.worldSize.magnitude() * 0.55f + 0.5f)) {
      ++stats_.culled;
      continue;
    }
    ++stats_.drawn;
    // From 0.999 up counts as opaque. At or below 0.001 an item is counted as drawn but put in no
    // pass, as it would show nothing.
    if (d.color.a < 0.999f) {
      if (d.color.a > 0.001f) seeThrough.push_back(&d);
    } else {
      (isGround(d) ? ground : d.hero ? hero : marked).push_back(&d);
    }
  }
  for (auto* list : {&marked, &hero, &ground}) std::sort(list->begin(), list->end(), nearFirst);
  // Blending needs far before near, so shape is ignored here even though that makes more batches.
  // The stable sort keeps items at equal distance in scene order, so they do not swap between
  // frames.
  std::stable_sort(seeThrough.begin(), seeThrough.end(),
                   [&](const DrawItem* a, const DrawItem* b) { return depth(a) > depth(b); });
  AddBatches(marked, viewProjection_, passes.marked);
  AddBatches(hero, viewProjection_, passes.hero);
  AddBatches(ground, viewProjection_, passes.ground);
  AddBatches(seeThrough, viewProjection_, passes.seeThrough);

  // Outlines: each outlined shape grown by a few pixels about its own centre, along its own axes.
  const float pixelsToWorld =
      view.orthographic ? 2 * view.orthographicSize / static_cast<float>(fbh)
                        : 2 * std::tan(fov * Mathf::Deg2Rad / 2) / static_cast<float>(fbh);
  std::vector<DrawItem> hulls;
  hulls.reserve(marked.size() + hero.size());
  for (auto* list : {&marked, &hero})
    for (const DrawItem* d : *list) {
      // A pixel covers more of the world the farther away it is. At 60 degrees, 720 pixels high
      // and 10 units away, it spans 2 * 0.577 / 720 * 10 = 0.016 units. An orthographic view has
      // the same scale everywhere, hence the factor 1.
      float distance = view.orthographic ? 1.0f : std::max(0.1f, (d->center - view.eye).magnitude());
      // Line widths are given for a height of 720, so at 1440 the hero's is 6 pixels and the
      // others' 2.6, the same share of the picture.
      float px = (d->hero ? 3.0f : 1.3f) * static_cast<float>(fbh) / 720.0f;
      float grow = px * pixelsToWorld * distance;
      // Growth is added on both sides: size 1 with grow 0.05 scales by 1.1. A flat dimension keeps
      // its scale, which also avoids dividing by zero.
      auto fit = [&](float size) { return size > 1e-4f ? (size + 2 * grow) / size : 1.0f; };
      Vector3 s{fit(d->worldSize.x), fit(d->worldSize.y), fit(d->worldSize.z)};
      DrawItem& h = hulls.emplace_back(*d);
      // The scale stands to the right of the placement, so it applies first, in the shape's own
      // axes, before any turn or move.
      h.model = d->model * Mat4::TRS({0, 0, 0}, Quaternion::identity(), s);
    }
  std::vector<const DrawItem*> dark, gold;
  // Pointers are taken only now that hulls is complete, since adding to a vector can move its
  // elements.
  for (const DrawItem& h : hulls) (h.hero ? gold : dark).push_back(&h);
  AddBatches(dark, viewProjection_, passes.darkOutlines);
  AddBatches(gold, viewProjection_, passes.heroOutlines);

  if (!shadows) return;
  // Shadow casters inside the sun's view. The floor, and thin slabs lying on it (roads,
  // pavements, bays), only receive: nothing below them shows a shadow of theirs.
  float floor = 1e9f;
  std::vector<Vector3> extents;
  extents.reserve(view.items.size());
  for (const DrawItem& d : view.items) {
    Vector3 h = extents.emplace_back(WorldHalfExtent(d));
    // Flat means at least four times as wide as high on both sides: a 20 x 1 x 20 slab has half
    // extents 10 and 0.5, and 10 >= 2. The lowest top among such shapes becomes the floor.
    if (std::min(h.x, h.z) >= 4 * h.y) floor = std::min(floor, d.center.y + h.y);
  }
  auto receiverOnly = [&](const DrawItem& d, Vector3 h) {
    // Anything not flat may cast. This also covers a scene without flat shapes, where floor is
    // still 1e9 and would otherwise take everything in.
    if (std::min(h.x, h.z) < 4 * h.y) return false;
    float top = d.center.y + h.y, bottom = d.center.y - h.y;
    // With the floor at 0, a road 0.1 thick resting on it only receives. A thin awning with its
    // underside at 3 fails both tests and casts.
    return top <= floor + 0.01f || (2 * h.y <= 0.2f && bottom <= floor + 0.3f);
  };
  // The length of a row says how many clip units one world unit makes along that axis of the sun's
  // view, about 0.1 for a view of radius 10.
  auto rowLength = [&](int r) {
    return std::sqrt(light_.at(r, 0) * light_.at(r, 0) + light_.at(r, 1) * light_.at(r, 1) +
                     light_.at(r, 2) * light_.at(r, 2));
  };
  const float toClipX = rowLength(0), toClipY = rowLength(1);
  std::vector<const DrawItem*> casters;
  for (size_t i = 0; i < view.items.size(); ++i) {
    const DrawItem& d = view.items[i];
    if (!d.castShadows || d.color.a < 0.5f || d.shape == Shape::Plane) continue;
    if (receiverOnly(d, extents[i])) continue;
    float clip[4];
    light_.Apply(d.center, clip);
    float r = d.worldSize.magnitude() * 0.5f;
    // The sun's view is orthographic, so w is 1 and no division is needed. At 0.1 clip units per
    // unit, a caster of radius 5 is dropped beyond 1.5. Depth is not tested here.
    if (std::fabs(clip[0]) > 1 + r * toClipX || std::fabs(clip[1]) > 1 + r * toClipY) continue;
    casters.push_back(&d);
  }
  // The pass stores only the nearest depth, so order does not affect the result and shape alone
  // decides.
  std::sort(casters.begin(), casters.end(),
            [](const DrawItem* a, const DrawItem* b) { return a->shape < b->shape; });
  stats_.shadowCasters = static_cast<int>(casters.size());
  AddBatches(casters, light_, passes.casters);
}

// Draws one frame into the default framebuffer, which needs a stencil buffer for the outlines. The
// order of passes matters, as each relies on the depth and stencil left by those before it.
void WorldRenderer::Render(Runtime& rt, int fbw, int fbh, const SpriteTable* sprites,
                           const WorldDebug& debug) {
  stats_ = {};
  WorldView view = CollectWorld(rt, sprites);
  if (debug.colliders || debug.triggers || debug.navMesh) CollectDebug(rt, debug, view);
  SkyColours sky = SkyFrom(view.clear);
  glViewport(0, 0, fbw, fbh);
  glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
  glClearDepth(1.0);
  glClearStencil(0);
  // Clearing obeys the stencil mask, and the previous frame ended with it at 0, so without this
  // the old marks would stay.
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // With no camera or an empty framebuffer, the frame stops at the cleared background, and
  // PaintTextMeshes, which reads the same flag, draws nothing. The division by fbh below also
  // relies on this check.
  hasView_ = view.hasCamera && fbw > 0 && fbh > 0;
  if (!hasView_) return;

  float aspect = view.aspectOverride > 0 ? view.aspectOverride
                                         : static_cast<float>(fbw) / static_cast<float>(fbh);
  // Keeps the near plane above zero and the far plane beyond it, as the projection breaks down
  // otherwise.
  float zNear = std::max(1e-3f, view.nearClip), zFar = std::max(zNear + 1e-2f, view.farClip);
  float fov = std::clamp(view.fieldOfView, 1.0f, 179.0f);
  Mat4 proj = view.orthographic
                  ? Mat4::Orthographic(std::max(1e-3f, view.orthographicSize), aspect, zNear, zFar)
                  : Mat4::Perspective(fov, aspect, zNear, zFar);
  // Set before Plan, which culls and places with it; the effects, debug lines and text labels read
  // it later.
  viewProjection_ = proj * Mat4::View(view.eye, view.rotation);

  light_ = Mat4{};
  // Comes before Plan, which uses light_ to choose and place the casters.
  bool shadows = FitShadow(view, light_);
  Passes passes;
  Plan(view, fov, fbh, shadows, passes);
  // Every pass's instances in one upload.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Must follow Plan and precede every draw, the shadow pass included, because batches point into
  // this buffer.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
  if (shadows) ShadowPass(passes.casters);
  glViewport(0, 0, fbw, fbh);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const Program& lit = shadows ? lit_ : litUnshadowed_;
  glUseProgram(lit.id);
  Vector3 sun = view.sun.normalized();
  glUniform3f(lit.sun, sun.x, sun.y, sun.z);
  SetColor3(lit.ambient, view.ambient);
  SetColor3(lit.skyTop, sky.zenith);
  SetColor3(lit.ground, Mix(sky.ground, Color{0.35f, 0.3f, 0.25f, 1}, 0.5f));
  glUniform3f(lit.eye, view.eye.x, view.eye.y, view.eye.z);
  // The scene's fog when it has one; else a light haze into the horizon, for depth.
  Color fogColor = view.fog ? view.fogColor : sky.horizon;
  // The shader keeps exp(-(distance * density)^2) of the colour. With 0.0035 a shape 100 units
  // away keeps exp(-0.1225) = 0.88 and takes 12% haze.
  float fogDensity = view.fog ? view.fogDensity : 0.0035f;
  SetColor3(lit.fogColor, fogColor);
  glUniform1f(lit.fogDensity, fogDensity);
  if (shadows) {
    glUniformMatrix4fv(lit.light, 1, GL_FALSE, light_.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(lit.shadow, 0);
  }

  // Opaque first, marking their pixels for the outlines: 2 the hero, 1 the rest; the ground
  // marks nothing, so outlines show against it.
  glEnable(GL_STENCIL_TEST);
  // The mark is written only where the depth test passes, so the hidden part of a shape marks
  // nothing. A hero pixel in front of another shape replaces its 1 with 2.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilMask(0xFF);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  DrawBatches(passes.marked);
  glStencilFunc(GL_ALWAYS, 2, 0xFF);
  DrawBatches(passes.hero);
  // Stops stencil writes for the ground, and stays so through the outline passes, which only read
  // the marks.
  glStencilMask(0x00);
  DrawBatches(passes.ground);
  glDisable(GL_STENCIL_TEST);

  // The sky where no shape is.
  DrawSky(view, sky, viewProjection_);

  // Outlines: the grown shapes, drawn only where no shape of their kind is.
  glEnable(GL_STENCIL_TEST);
  glUseProgram(flat_.id);
  // Depth writes stay off from here through the see-through shapes, so neither hides what is drawn
  // after it; the depth test still applies.
  glDepthMask(GL_FALSE);
  // Dark outlines appear only on unmarked pixels, so they never run across another marked shape or
  // the hero.
  glStencilFunc(GL_EQUAL, 0, 0xFF);
  glUniform4f(flat_.color, 0.05f, 0.06f, 0.1f, 0.85f);
  DrawBatches(passes.darkOutlines);
  // The hero's outline is kept off only the hero's own pixels, so it also shows over other shapes.
  glStencilFunc(GL_NOTEQUAL, 2, 0xFF);
  glUniform4f(flat_.color, 1.0f, 0.86f, 0.3f, 1);
  DrawBatches(passes.heroOutlines);
  glDisable(GL_STENCIL_TEST);

  // A program keeps its uniforms, so the light and fog set earlier still hold.
  glUseProgram(lit.id);
  DrawBatches(passes.seeThrough);
  glDepthMask(GL_TRUE);
  DrawEffects(view);
  DrawDebug(view);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
}

// Draws each label flat on the screen at its projected point. clip[3] is the distance ahead of a
// perspective camera, so with font size 32 and both scales 1 a label is 32 high at 6 units and 16
// at 12; the clamp keeps it from 8 to 96. An orthographic view has w = 1, so distance does not
// matter there.
void WorldRenderer::PaintTextMeshes(ImDrawList* dl, Runtime& rt, int width, int height,
                                    const UiTheme& theme) {
  if (!hasView_ || !theme.text) return;
  for (TextMesh* t : rt.FindObjectsOfType<TextMesh>()) {
    if (t->text.empty()) continue;
    float clip[4];
    viewProjection_.Apply(t->transform().position(), clip);
    // Tested before dividing: a zero w would blow up, and a negative one would mirror the label
    // back onto the screen.
    if (clip[3] <= 0.01f) continue;  // behind the camera
    float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
    // The margin past 1 keeps a label whose centre is just off the screen, as part of its text may
    // still be visible.
    if (nx < -1.2f || nx > 1.2f || ny < -1.2f || ny > 1.2f) continue;
    // Clip space has y up and the screen has it down, so y is flipped: at 1280x720, (0.5, 0.5)
    // lands on x = 960, y = 180.
    float x = (nx * 0.5f + 0.5f) * width, y = (1 - (ny * 0.5f + 0.5f)) * height;
    // Farther text is smaller, as in the world.
    float size = std::clamp(
        (t->fontSize > 0 ? t->fontSize : 32) * t->characterSize * UiScale(height) * 6.0f / clip[3],
        8.0f, 96.0f);
    // A box centred on the point, so that MiddleCenter puts the text's middle there; the second
    // box clips to the window.
    PixelBox box{x - 400, y - size, 800, 2 * size};
    DrawText(dl, theme, box,
             PixelBox{0, 0, static_cast<float>(width), static_cast<float>(height)}, t->text, true,
             t->color, size, UiScale(height), TextAnchor::MiddleCenter);
  }
}

}  // namespace window
