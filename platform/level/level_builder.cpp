/*
 * Turns level data into a tree of scene objects under one root, then bakes the nav mesh from the
 * result. Each geometry object gets its look first, since the tag, the layer and the colliders are
 * all applied to the parts the look created. CollectNavGeometry later reads the same parts back,
 * matching the children of "Geometry" to the level's objects by index. BuildLevel creates
 * everything between BeginConstruction and EndConstruction and bakes only after that.
 */
#include "platform/level/level_builder.h"

#include <algorithm>

#include "platform/level/level_components.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"

namespace {
// Overwrites the whole subtree, a model's parts included, so it has to run after the look has been
// built.
void SetTagAndLayer(GameObject& go, const std::string& tag, int layer) {
  go.tag = tag;
  go.layer = layer;
  for (Transform* c : go.transform().children()) SetTagAndLayer(c->gameObject(), tag, layer);
}

GameObject& Group(Runtime& rt, const char* name, GameObject& root) {
  return rt.CreateObject(name, &root.transform());
}

void Place(GameObject& go, Vector3 position, Vector3 euler, Vector3 scale = {1, 1, 1}) {
  go.transform().SetLocalPositionAndRotation(position, Quaternion::Euler(euler));
  go.transform().SetLocalScale(scale);
}

// The drawn part of an object: its model's parts, or one shape of its own.
void AddLook(GameObject& go, const LevelObject& o) {
  // With a model named, the object's own shape, size, colour, material and keywords are not read.
  if (!o.model.empty()) {
    ModelLibrary::Get().BuildInto(o.model, go);
    return;
  }
  Renderer& r = go.AddComponent<Renderer>();
  r.shape = o.shape;
  r.size = o.size;
  MaterialPtr m = o.material.empty() ? nullptr : ModelLibrary::Get().FindMaterial(o.material);
  if (!m) {
    m = std::make_shared<Material>(o.name);
    m->color = o.color;
  } else if (!o.keywords.empty()) {
    // A library material can be shared with other objects, so it is copied before keywords are
    // switched on; the one made above already belongs to this object alone.
    m = std::make_shared<Material>(*m);
  }
  for (const auto& k : o.keywords) m->EnableKeyword(k);
  r.SetSharedMaterial(std::move(m));
}

// Flat shapes still get a little depth, so things resting on them do not fall through.
Vector3 Solid(Vector3 size) {
  // A 10 x 0 x 10 floor becomes 10 x 0.02 x 10.
  constexpr float kMin = 0.02f;
  return {std::max(size.x, kMin), std::max(size.y, kMin), std::max(size.z, kMin)};
}

// The collider made from the same parts that are drawn.
void AddColliders(GameObject& go, const LevelObject& o) {
  std::vector<Renderer*> parts = go.GetComponentsInChildren<Renderer>(true);
  switch (o.collider) {
    case LevelCollider::None:
      break;
    case LevelCollider::Box: {
      // One box around every part, in the object's own space.
      Bounds box{};
      bool any = false;
      for (Renderer* r : parts) {
        const Vector3 h = r->localSize() * 0.5f;
        for (int c = 0; c < 8; ++c) {
          // The bits of c pick the signs: c = 5 is +x, -y, +z. Each corner goes through world
          // space into the object's own, so turned or scaled parts are still enclosed.
          const Vector3 corner = go.transform().InverseTransformPoint(r->transform().TransformPoint(
              {c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z}));
          // Starting from the first corner, not from an empty box at zero, keeps the object's
          // origin out of the bounds when no part reaches it.
          if (!any) box = Bounds{corner, {}};
          else box.Encapsulate(corner);
          any = true;
        }
      }
      if (!any) break;
      auto& collider = go.AddComponent<BoxCollider>();
      collider.center = box.center;
      collider.size = Solid(box.size());
      break;
    }
    case LevelCollider::Parts:
      for (Renderer* r : parts) {
        GameObject& part = r->gameObject();
        if (r->shape == PrimitiveType::Sphere) {
          // The longest side sets the radius, so a 2 x 2 x 3 sphere gets 1.5 and is covered whole.
          const Vector3 s = r->localSize();
          part.AddComponent<SphereCollider>().radius = std::max({s.x, s.y, s.z}) * 0.5f;
        } else {
          part.AddComponent<BoxCollider>().size = Solid(r->localSize());
        }
      }
      break;
    case LevelCollider::Mesh: {
      std::vector<Vector3> verts;
      std::vector<int> tris;
      for (Renderer* r : parts) AppendRendererTriangles(*r, verts, tris);
      // The triangles arrive in world space, while the collider's vertices belong in the space of
      // the object that carries it.
      for (Vector3& v : verts) v = go.transform().InverseTransformPoint(v);
      if (!tris.empty()) go.AddComponent<MeshCollider>().SetTriangles(std::move(verts), std::move(tris));
      break;
    }
  }
  // A positive mass makes the object a moving body; the same test in CollectNavGeometry keeps it
  // out of the nav mesh.
  if (o.mass > 0) go.AddComponent<Rigidbody>().mass = o.mass;
}

GameObject& BuildObject(Runtime& rt, const LevelObject& o, GameObject& parent) {
  GameObject& go = rt.CreateObject(o.name, &parent.transform());
  Place(go, o.position, o.rotation, o.scale);
  AddLook(go, o);
  SetTagAndLayer(go, o.tag, o.layer);
  AddColliders(go, o);
  return go;
}
}  // namespace

NavMeshGeometry CollectNavGeometry(GameObject& levelRoot, const LevelData& level) {
  NavMeshGeometry geometry;
  Transform* geometryGroup = levelRoot.transform().Find("Geometry");
  if (!geometryGroup) return geometry;
  std::vector<Vector3> verts;
  std::vector<int> tris;
  const auto& objects = geometryGroup->children();
  // Child i is taken to be level.objects[i]. That holds because BuildLevel makes one direct child
  // per object, in order; another child added or moved in this group would give parts the wrong
  // nav area.
  for (size_t i = 0; i < objects.size() && i < level.objects.size(); ++i) {
    const LevelObject& o = level.objects[i];
    // A negative area keeps an object out of the nav mesh; one with mass can move away from where
    // it was baked.
    if (o.navArea < 0 || o.mass > 0) continue;
    for (Renderer* r : objects[i]->gameObject().GetComponentsInChildren<Renderer>(true)) {
      const Transform& t = r->transform();
      if (r->shape == PrimitiveType::Box) {
        // Boxes go in whole, so the ground under a building does not count as floor.
        geometry.AddBox(t.position(), Vector3::Scale(r->localSize(), t.lossyScale()),
                        t.rotation(), o.navArea);
      } else {
        // The buffers are reused, and must be emptied so that the triangles of earlier parts are
        // not added again.
        verts.clear();
        tris.clear();
        AppendRendererTriangles(*r, verts, tris);
        geometry.AddTriangles(verts, tris, o.navArea);
      }
    }
  }
  return geometry;
}

GameObject& BuildLevel(Runtime& rt, const LevelData& level) {
  rt.BeginConstruction();
  GameObject& root = rt.CreateObject("Level");
  auto& info = root.AddComponent<Level>();
  info.levelName = level.name;
  info.file = level.file;
  // The flag is only passed on, not tested: the level is built from whatever the data holds.
  info.ok = level.ok;

  GameObject& geometry = Group(rt, "Geometry", root);
  for (const LevelObject& o : level.objects) BuildObject(rt, o, geometry);

  GameObject& spawns = Group(rt, "Spawns", root);
  for (const LevelSpawn& s : level.spawns) {
    GameObject& go = rt.CreateObject(s.name, &spawns.transform());
    Place(go, s.position, s.rotation);
    go.tag = s.tag;
  }

  GameObject& zones = Group(rt, "Zones", root);
  for (const LevelZone& z : level.zones) {
    GameObject& go = rt.CreateObject(z.name, &zones.transform());
    Place(go, z.position, z.rotation);
    go.tag = z.tag;
    go.layer = z.layer;
    auto& trigger = go.AddComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = z.size;
    auto& zone = go.AddComponent<Zone>();
    zone.zoneName = z.name;
    zone.logEntries = z.log;
  }

  GameObject& paths = Group(rt, "Paths", root);
  for (const LevelPath& p : level.paths) {
    GameObject& go = rt.CreateObject(p.name, &paths.transform());
    go.AddComponent<Route>().loop = p.loop;
    for (size_t i = 0; i < p.points.size(); ++i)
      rt.CreateObject("Point" + std::to_string(i), &go.transform())
          .transform()
          .SetLocalPosition(p.points[i]);
  }

  GameObject& roads = Group(rt, "Roads", root);
  // Entry i belongs to level.roadNodes[i]; the linking below relies on that.
  std::vector<RoadNode*> nodes;
  for (const LevelRoadNode& n : level.roadNodes) {
    GameObject& go = rt.CreateObject(n.name, &roads.transform());
    go.transform().SetLocalPosition(n.position);
    auto& node = go.AddComponent<RoadNode>();
    node.width = n.width;
    node.mode = n.mode;
    nodes.push_back(&node);
  }
  // Links wait until every node exists, so a node can name a later one. They run one way, a name
  // that matches nothing adds no link, and a name shared by two nodes links to both.
  for (size_t i = 0; i < level.roadNodes.size(); ++i)
    for (const auto& to : level.roadNodes[i].next)
      for (size_t j = 0; j < level.roadNodes.size(); ++j)
        if (level.roadNodes[j].name == to) nodes[i]->next.push_back(Ref(nodes[j]));
  rt.EndConstruction();

  if (level.bakeNavMesh) {
    NavMeshGeometry nav = CollectNavGeometry(root, level);
    std::string error;
    // Having nothing to bake is not treated as a failure: Bake is not called and no error is
    // logged.
    if (!nav.empty()) {
      info.navMeshBaked = rt.Service<NavMeshService>().Bake(nav, level.navigation, &error);
      if (!info.navMeshBaked)
        Debug::LogError(level.file + ": the nav mesh could not be baked (" + error + ")");
    }
  }
  return root;
}
