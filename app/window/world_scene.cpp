// What the world renderer draws, read from the render model.
#include <algorithm>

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

}  // namespace

WorldView CollectWorld(Runtime& rt) {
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
    d.model = Mat4::TRS(t.position(), t.rotation(), Vector3::Scale(t.lossyScale(), fit));
    if (const MaterialPtr& m = r->sharedMaterial()) {
      d.color = m->color;
      if (m->IsKeywordEnabled("_EMISSION") && m->HasProperty("_EmissionColor"))
        d.emission = m->GetColor("_EmissionColor");
    }
    view.items.push_back(d);
  }
  return view;
}

}  // namespace window
