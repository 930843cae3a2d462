// What the world renderer draws, read from the render model.
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/window/sprite_table.h"
#include "app/window/world_renderer.h"
#include "platform/render/render.h"

namespace window {
namespace {

Shape ShapeOf(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Box:
      return Shape::Box;
    case PrimitiveType::Sphere:
      return Shape::Sphere;
    case PrimitiveType::Capsule:
      return Shape::Capsule;
    case PrimitiveType::Cylinder:
      return Shape::Cylinder;
    case PrimitiveType::Plane:
      return Shape::Plane;
    case PrimitiveType::Quad:
      return Shape::Quad;
  }
  return Shape::Box;
}

// The size the window's mesh of each shape has before scaling.
Vector3 MeshSize(Shape s) {
  switch (s) {
    case Shape::Capsule:
    case Shape::Cylinder:
      return {1, 2, 1};
    case Shape::Plane:
      return {10, 0, 10};
    case Shape::Quad:
      return {1, 1, 0};
    default:
      return {1, 1, 1};
  }
}

float Ratio(float want, float mesh) { return mesh > 0 ? want / mesh : 1.0f; }

// The player's model: tagged "Player", or named so (the hero screen's model), or inside one.
bool IsHero(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent()) {
    const GameObject& o = p->gameObject();
    if (o.tag == "Player" || o.name == "Player") return true;
  }
  return false;
}

}  // namespace

WorldView CollectWorld(Runtime& rt, const SpriteTable* sprites) {
  WorldView view;
  RenderService* render = rt.FindService<RenderService>();
  if (!render) return view;
  view.clear = RenderSettings::skyColor();
  view.ambient = render->ambientLight;
  view.fog = render->fog;
  view.fogColor = render->fogColor;
  view.fogDensity = render->fogDensity;

  Camera* cam = Camera::main();
  if (!cam) {
    // No main camera: the enabled one that draws last, as it ends up on top.
    std::vector<Camera*> all = Camera::allCameras();
    auto it = std::max_element(all.begin(), all.end(),
                               [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (it != all.end()) cam = *it;
  }
  if (!cam) return view;
  view.hasCamera = true;
  view.eye = cam->transform().position();
  view.rotation = cam->transform().rotation();
  view.fieldOfView = cam->fieldOfView;
  view.nearClip = cam->nearClipPlane;
  view.farClip = cam->farClipPlane;
  view.orthographic = cam->orthographic;
  view.orthographicSize = cam->orthographicSize;
  view.aspectOverride = cam->aspectOverride;

  for (Renderer* r : render->renderers()) {
    if (!r || r->destroyed() || !r->isActiveAndEnabled()) continue;
    DrawItem d;
    d.shape = ShapeOf(r->shape);
    Vector3 want = r->localSize(), mesh = MeshSize(d.shape);
    Vector3 fit{Ratio(want.x, mesh.x), Ratio(want.y, mesh.y), Ratio(want.z, mesh.z)};
    const Transform& t = r->transform();
    Vector3 scale = Vector3::Scale(t.lossyScale(), fit);
    d.model = Mat4::TRS(t.position(), t.rotation(), scale);
    d.center = t.position();
    Vector3 lossy = t.lossyScale();
    d.worldSize = {std::fabs(want.x * lossy.x), std::fabs(want.y * lossy.y), std::fabs(want.z * lossy.z)};
    d.castShadows = r->castShadows;
    d.hero = IsHero(t);
    if (const MaterialPtr& m = r->sharedMaterial()) {
      d.color = m->color;
      // Until textures exist, a texture's name stands for its colour.
      if (sprites)
        if (std::optional<Color> c = sprites->TextureColour(m->mainTexture))
          d.color = {d.color.r * c->r, d.color.g * c->g, d.color.b * c->b, d.color.a * c->a};
      if (m->IsKeywordEnabled("_EMISSION") && m->HasProperty("_EmissionColor"))
        d.emission = m->GetColor("_EmissionColor");
    }
    view.items.push_back(d);
  }
  return view;
}

}  // namespace window
