// What the world renderer draws, read from the render model.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "app/window/sprite_table.h"
#include "app/window/world_renderer.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/line_renderers.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"

namespace window {
namespace {

// Each case maps to the enumerator of the same name, so a new primitive type needs a case here as
// well as a size in MeshSize.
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
  // A value that matches no case still draws, as a box.
  return Shape::Box;
}

// The size the window's mesh of each shape has before scaling.
Vector3 MeshSize(Shape s) {
  // The zeros mark the axis on which a plane or quad has no thickness; Ratio tests for them. Box
  // and Sphere share the default unit size, and a new shape that isn't one unit across needs its
  // own case.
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

// Scale factor that brings a mesh axis to the wanted length: a capsule 3 high over a mesh 2 high
// gives 1.5. A flat axis has mesh size 0, so it returns 1 instead of dividing by zero.
float Ratio(float want, float mesh) { return mesh > 0 ? want / mesh : 1.0f; }

// The player's model: tagged "Player", or named so (the hero screen's model), or inside one.
bool IsHero(const Transform& t) {
  // The walk starts at the transform itself and climbs to the root, so a weapon or limb nested at
  // any depth under the player counts as part of it. It runs for each active renderer on every
  // call.
  for (const Transform* p = &t; p; p = p->parent()) {
    const GameObject& o = p->gameObject();
    if (o.tag == "Player" || o.name == "Player") return true;
  }
  return false;
}

}  // namespace

// Settings are read before the camera is looked for, so a scene without a camera still returns its
// sky, ambient light and fog, with hasCamera false and the lists empty. Shapes, particles and
// ribbons are gathered only once a camera is found.
WorldView CollectWorld(Runtime& rt, const SpriteTable* sprites) {
  WorldView view;
  RenderService* render = rt.FindService<RenderService>();
  if (!render) return view;
  view.clear = RenderSettings::skyColor();
  view.ambient = render->ambientLight;
  // With no sun in the scene, the default direction in WorldView stays in force.
  if (Light* sun = Light::sun()) view.sun = sun->transform().forward();
  view.fog = render->fog;
  view.fogColor = render->fogColor;
  view.fogDensity = render->fogDensity;

  Camera* cam = Camera::main();
  if (!cam) {
    // No main camera: the enabled one that draws last, as it ends up on top.
    std::vector<Camera*> all = Camera::allCameras();
    // On equal depths max_element keeps the first camera in the list. An empty list gives end(),
    // which the next test catches.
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
    // Fits the shared mesh to the size this renderer wants before the object's own scale applies.
    // A plane wanting 20 by 20 over the 10 by 10 mesh gets a fit of 2 on x and z, and 1 on its
    // flat y axis.
    Vector3 fit{Ratio(want.x, mesh.x), Ratio(want.y, mesh.y), Ratio(want.z, mesh.z)};
    const Transform& t = r->transform();
    Vector3 scale = Vector3::Scale(t.lossyScale(), fit);
    d.model = Mat4::TRS(t.position(), t.rotation(), scale);
    d.center = t.position();
    Vector3 lossy = t.lossyScale();
    // Measured from the wanted size rather than the mesh, since the fit has already cancelled the
    // mesh's size out. Mirrored objects have negative scale: the model matrix keeps the sign, but
    // an extent must be positive.
    d.worldSize = {std::fabs(want.x * lossy.x), std::fabs(want.y * lossy.y), std::fabs(want.z * lossy.z)};
    d.castShadows = r->castShadows;
    d.hero = IsHero(t);
    // Without a material the item keeps DrawItem's default colour, though its emission is still
    // read below.
    if (const MaterialPtr& m = r->sharedMaterial()) {
      d.color = m->color;
      // Until textures exist, a texture's name stands for its colour.
      if (sprites)
        if (std::optional<Color> c = sprites->TextureColour(m->mainTexture))
          d.color = {d.color.r * c->r, d.color.g * c->g, d.color.b * c->b, d.color.a * c->a};
    }
    // Every glowing material adds its light (brake lights, hit flashes, pick-up glows), and a
    // soft halo around the shape so the glow reads from afar.
    d.emission = r->emission();
    // The strongest channel measures the glow, and dividing by it keeps the hue while moving the
    // strength into alpha. Emission (0.5, 0.25, 0) gives a halo of colour (1, 0.5, 0) with alpha
    // 0.2; from a glow of 1 upwards alpha stays at 0.4. The 0.05 threshold also keeps the division
    // away from zero.
    float glow = std::max({d.emission.r, d.emission.g, d.emission.b});
    if (glow > 0.05f && d.color.a > 0.05f) {
      float k = std::min(1.0f, glow);
      // The halo is twice the diagonal of the shape's extent: a unit box, with a diagonal of about
      // 1.73, gets a size of about 3.46. It joins the same list as the real particles.
      view.particles.push_back({d.center, d.worldSize.magnitude() * 2.0f,
                                Color{std::min(1.0f, d.emission.r / glow), std::min(1.0f, d.emission.g / glow),
                                      std::min(1.0f, d.emission.b / glow), 0.4f * k}});
    }
    view.items.push_back(d);
  }

  if (auto* particles = rt.FindService<ParticleService>()) {
    for (ParticleSystem* ps : particles->systems()) {
      if (!ps || ps->destroyed() || !ps->isActiveAndEnabled()) continue;
      for (const Particle& p : ps->particles())
        if (p.color.a > 0.004f && p.size > 0) view.particles.push_back({p.position, p.size, p.color});
    }
  }
  if (auto* lines = rt.FindService<LineService>()) {
    for (LineRenderer* l : lines->lines()) {
      if (!l || l->destroyed() || !l->isActiveAndEnabled()) continue;
      Ribbon rb;
      rb.points = l->WorldPositions();
      // The closing point must be added before n is taken, so that it gets a width and colour too.
      // A loop of 4 points becomes 5, with t stepping by 0.25, and the end width and colour land
      // back on the first point.
      if (l->loop && rb.points.size() > 2) rb.points.push_back(rb.points.front());
      size_t n = rb.points.size();
      // At least two points are needed for a band, and n - 1 is the divisor below.
      if (n < 2) continue;
      for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        rb.widths.push_back(Mathf::LerpUnclamped(l->startWidth, l->endWidth, t));
        const Color &a = l->startColor, &b = l->endColor;
        rb.colors.push_back({a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                             a.a + (b.a - a.a) * t});
      }
      view.ribbons.push_back(std::move(rb));
    }
    for (TrailRenderer* tr : lines->trails()) {
      if (!tr || tr->destroyed() || !tr->isActiveAndEnabled()) continue;
      const auto& pts = tr->points();
      if (pts.empty()) continue;
      // Oldest first in the list; the trail runs from the object (0) to its oldest point (1).
      Ribbon rb;
      // The object's current position leads the list, so the trail reaches the object even when
      // the newest recorded point lies behind it.
      rb.points.push_back(tr->transform().position());
      for (auto it = pts.rbegin(); it != pts.rend(); ++it) rb.points.push_back(it->position);
      size_t n = rb.points.size();
      if (n < 2) continue;
      for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        rb.widths.push_back(tr->WidthAt(t));
        rb.colors.push_back(tr->ColorAt(t));
      }
      view.ribbons.push_back(std::move(rb));
    }
  }
  return view;
}

namespace {

void Box(WorldView& v, const Transform& t, Vector3 center, Vector3 size, Color c) {
  Vector3 h = size * 0.5f, corners[8];
  // The bits of i choose the side on each axis: 1 for x, 2 for y, 4 for z. Corner 5 (binary 101)
  // is +x, -y, +z. Transforming each corner separately lets the outline follow rotation and uneven
  // scale.
  for (int i = 0; i < 8; ++i) {
    Vector3 local{center.x + (i & 1 ? h.x : -h.x), center.y + (i & 2 ? h.y : -h.y),
                  center.z + (i & 4 ? h.z : -h.z)};
    corners[i] = t.TransformPoint(local);
  }
  // Each pair differs in exactly one bit, so it joins neighbouring corners: the first four edges
  // run along x, the next four along y, the last four along z.
  static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) v.debugLines.push_back({corners[e[0]], corners[e[1]], c});
}

// A circle of `radius` about `center` across the axes a and b (all in world space).
void Circle(WorldView& v, Vector3 center, Vector3 a, Vector3 b, float radius, Color c,
            float from = 0, float sweep = 2 * Mathf::PI) {
  const int n = 24;
  Vector3 prev;
  // 25 points make 24 segments, the last point closing a full sweep on the first; a full circle
  // steps by 15 degrees. The axes a and b must be perpendicular unit vectors, or the result is an
  // ellipse.
  for (int i = 0; i <= n; ++i) {
    float ang = from + sweep * static_cast<float>(i) / n;
    Vector3 p = center + (a * std::cos(ang) + b * std::sin(ang)) * radius;
    if (i) v.debugLines.push_back({prev, p, c});
    prev = p;
  }
}

}  // namespace

// Appends to the view's debug lists without clearing them, so it expects a view freshly filled by
// CollectWorld.
void CollectDebug(Runtime& rt, const WorldDebug& debug, WorldView& view) {
  const Color solid{0.35f, 1.0f, 0.45f, 0.95f}, trigger{1.0f, 0.62f, 0.15f, 0.95f};
  if (debug.colliders || debug.triggers) {
    // Lives outside the lambda so that all mesh colliders of one call draw on the same budget.
    size_t edges = 0;
    auto outline = [&](Collider& collider) {
      Collider* col = &collider;
      if (col->isTrigger ? !debug.triggers : !debug.colliders) return;
      Color c = col->isTrigger ? trigger : solid;
      const Transform& t = col->transform();
      ColliderShape s = col->shape();
      Vector3 scale = t.lossyScale();
      // Spheres and capsules stay round under uneven scale by taking the largest axis: radius 0.5
      // at scale (1, 3, 2) becomes 1.5.
      float big = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
      switch (s.kind) {
        case ColliderShape::Kind::Box:
          Box(view, t, s.center, s.size, c);
          break;
        case ColliderShape::Kind::Sphere: {
          Vector3 p = t.TransformPoint(s.center);
          float r = s.radius * big;
          Circle(view, p, Vector3::right(), Vector3::up(), r, c);
          Circle(view, p, Vector3::right(), Vector3::forward(), r, c);
          Circle(view, p, Vector3::up(), Vector3::forward(), r, c);
          break;
        }
        case ColliderShape::Kind::Capsule: {
          // Rotation alone keeps these axes at unit length; scale enters through r and half
          // instead.
          Vector3 axes[3] = {t.rotation() * Vector3::right(), t.rotation() * Vector3::up(),
                             t.rotation() * Vector3::forward()};
          int d = std::clamp(s.direction, 0, 2);
          Vector3 along = axes[d], a = axes[(d + 1) % 3], b = axes[(d + 2) % 3];
          float r = s.radius * big;
          // Distance from the middle to each cap's centre. Height 2 at scale 1 with radius 0.5
          // gives 2 / 2 - 0.5 = 0.5. When the height is less than two radii it stops at 0, and the
          // outline closes into a sphere.
          float half = std::max(0.0f, s.height * std::fabs(std::array<float, 3>{scale.x, scale.y, scale.z}[d]) / 2 - r);
          Vector3 mid = t.TransformPoint(s.center), top = mid + along * half, bottom = mid - along * half;
          Circle(view, top, a, b, r, c);
          Circle(view, bottom, a, b, r, c);
          for (Vector3 side : {a, -a, b, -b}) view.debugLines.push_back({top + side * r, bottom + side * r, c});
          // Sweeping from 0 to PI keeps the sine positive, so these arcs bulge along the axis
          // above the top; starting at PI turns the bottom pair the other way.
          Circle(view, top, a, along, r, c, 0, Mathf::PI);
          Circle(view, top, b, along, r, c, 0, Mathf::PI);
          Circle(view, bottom, a, along, r, c, Mathf::PI, Mathf::PI);
          Circle(view, bottom, b, along, r, c, Mathf::PI, Mathf::PI);
          break;
        }
        case ColliderShape::Kind::Mesh: {
          auto* mesh = dynamic_cast<MeshCollider*>(col);
          if (!mesh) break;
          const auto& verts = mesh->vertices();
          const auto& tris = mesh->triangles();
          // A level's ground can be large: its outline is capped, not the frame rate.
          for (size_t i = 0; i + 2 < tris.size() && edges < 60000; i += 3, edges += 3) {
            Vector3 p[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
              int idx = tris[i + k];
              // One bad index drops the whole triangle, since its corner would have no position.
              if (idx < 0 || static_cast<size_t>(idx) >= verts.size()) ok = false;
              else p[k] = t.TransformPoint(verts[static_cast<size_t>(idx)]);
            }
            if (!ok) continue;
            for (int k = 0; k < 3; ++k) view.debugLines.push_back({p[k], p[(k + 1) % 3], c});
          }
          break;
        }
      }
    };
    // The world's own list holds exactly the colliders in play (enabled, on active objects):
    // no walk over every object of the scene.
    if (auto* world = rt.FindService<PhysicsWorld>()) world->ForEachCollider(outline);
  }
  if (debug.navMesh) {
    NavMeshTriangulation nav = NavMesh::CalculateTriangulation();
    for (size_t i = 0; i + 2 < nav.indices.size(); i += 3)
      for (int k = 0; k < 3; ++k) {
        int idx = nav.indices[i + k];
        // A bad index still adds a point, because navTriangles is read in threes: leaving one out
        // would shift the corners of every later triangle.
        if (idx >= 0 && static_cast<size_t>(idx) < nav.vertices.size())
          view.navTriangles.push_back(nav.vertices[static_cast<size_t>(idx)]);
        else
          view.navTriangles.push_back(nav.vertices.empty() ? Vector3{} : nav.vertices[0]);
      }
  }
}

}  // namespace window
