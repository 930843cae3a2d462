/*
 * Reads JSON documents of materials and models into maps keyed by name, then builds a model as a
 * tree of child objects, wraps it in a prefab or measures its box. Materials are read before
 * models, because a part's material names are resolved to pointers while the model is read. The
 * name of a nested model stays text until the model is built, counted or measured, so those can
 * load in either order. Entries that fail are logged and skipped, and the rest of the document
 * still loads. The functions at the end turn shapes into triangle lists.
 */
#include "platform/render/model_library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "platform/engine/data_files.h"
#include "platform/engine/facades.h"
#include "platform/render/data_node.h"

namespace {
// The outermost model is depth 0, so a model at depth 8 is still built but nothing nested in it
// is. Build, CountParts and AddBounds must share this limit, or counts and boxes would not match
// what is built. It also ends the recursion of a model that contains itself.
constexpr int kMaxNesting = 8;

// ReadModel casts the position in this list straight to PrimitiveType, so the order here must
// follow the enum's values.
constexpr std::initializer_list<const char*> kShapes = {"box",      "sphere", "capsule",
                                                        "cylinder", "plane",  "quad"};

void Report(const std::string& origin, const std::string& what) {
  Debug::LogError(origin + ": " + what);
}

// Each member of a section through `read`; one that fails is reported and left out, and the
// rest still load.
void ReadSection(const DataNode& node, const std::string& origin, const std::string& kind,
                 bool& ok,
                 const std::function<void(const std::string&, const DataNode&,
                                          std::vector<std::string>&)>& read) {
  std::vector<std::pair<std::string, DataNode>> members;
  try {
    members = node.Members();
  } catch (const DataError& e) {
    Report(origin, e.what());
    // The flag is only ever lowered here, never raised, so a caller can pass one flag through
    // several sections and files.
    ok = false;
    return;
  }
  for (auto& [name, m] : members) {
    std::vector<std::string> warnings;
    try {
      read(name, m, warnings);
    } catch (const DataError& e) {
      Report(origin, std::string(e.what()) + " (" + kind + " \"" + name + "\" left out)");
      ok = false;
    }
    // Runs after a failed read too, so warnings gathered before the failure are still logged.
    for (const auto& w : warnings) Debug::LogWarning(origin + ": " + w);
  }
}
}  // namespace

ModelLibrary& ModelLibrary::Get() { return For(CurrentRuntime()); }

ModelLibrary& ModelLibrary::For(Runtime& rt) {
  ModelLibrary& lib = rt.Service<ModelLibrary>();
  if (!lib.loaded_) lib.LoadDirectory(DataPath("models"));
  return lib;
}

bool ModelLibrary::LoadDirectory(const std::string& directory) {
  // Set before anything is read, so a folder that fails is not tried again on every call to For.
  loaded_ = true;
  std::error_code ec;
  std::vector<std::string> files, unreadable;
  // With an error code passed in, a folder that cannot be opened gives an empty range instead of
  // an exception, and the check after the loop reports it.
  for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
    if (entry.path().extension() != ".json") continue;
    std::error_code typeError;
    // The test follows symbolic links, so a link to a regular file is loaded like the file itself.
    if (entry.is_regular_file(typeError)) {
      files.push_back(entry.path().string());
    } else {
      unreadable.push_back(entry.path().string());
    }
  }
  if (ec) {
    Report(directory, "the model folder cannot be read (" + ec.message() + ")");
    return false;
  }
  // Directory iteration has no defined order. Sorting makes "the later file wins" come out the
  // same on every machine.
  std::sort(files.begin(), files.end());
  // Materials first, from every file, so a model may use one defined in another file.
  std::vector<std::pair<std::string, nlohmann::json>> docs;
  bool ok = unreadable.empty();
  // Named, never opened: a FIFO would block the start-up, a folder has nothing to read.
  for (const auto& f : unreadable)
    Report(f, "cannot be read as a model file (a folder, a FIFO, a device or a link to nothing); "
              "its models are left out");
  for (const auto& f : files) {
    try {
      docs.emplace_back(f, ReadDataFile(f));
    } catch (const DataError& e) {
      Report(f, e.what());
      ok = false;
    }
  }
  for (auto& [f, doc] : docs) ReadMaterials(DataNode(&doc, "")["materials"], f, ok);
  std::map<std::string, std::string> definedIn;
  for (auto& [f, doc] : docs) {
    // A name defined in two files: the later file's model is the one built.
    if (auto models = doc.find("models"); models != doc.end() && models->is_object())
      for (const auto& [name, model] : models->items())
        if (auto [it, fresh] = definedIn.emplace(name, f); !fresh) {
          Debug::LogWarning(f + ": models." + name + ": the model \"" + name +
                            "\" is defined again (first in " + it->second + "); this one is used");
          // Moves on to the latest file, which is the one the part-count report below will name.
          it->second = f;
        }
    std::vector<std::string> warnings;
    try {
      DataNode(&doc, "").CheckKeys({"materials", "models"}, warnings);
    } catch (const DataError& e) {
      // A failure here only becomes a warning and leaves ok alone; ReadModels still runs on the
      // document. In LoadDocument the same failure ends the load.
      warnings.push_back(e.what());
    }
    for (const auto& w : warnings) Debug::LogWarning(f + ": " + w);
    ReadModels(DataNode(&doc, "")["models"], f, ok);
  }
  // Counted only after every file is in, since a nested model may come from any of them. An
  // oversized model stays in the map, and BuildInto and LocalBounds check the count again.
  for (const auto& [name, file] : definedIn) {
    if (PartCount(name) <= kMaxParts) continue;
    Report(file, "models." + name + ": makes more than " + std::to_string(kMaxParts) +
                     " parts with the models nested in it; it is not built");
    ok = false;
  }
  return ok;
}

bool ModelLibrary::LoadFile(const std::string& file) {
  return LoadDocument(file, [&] { return ReadDataFile(file); });
}

bool ModelLibrary::LoadText(const std::string& json, const std::string& origin) {
  return LoadDocument(origin, [&] { return ParseDataText(json); });
}

// The document is fetched inside the try, so a DataError from reading or parsing is logged under
// origin and returned as false instead of reaching the caller. Unlike LoadDirectory, this gives no
// warning for a replaced name and does no part count; BuildInto still refuses an oversized model.
bool ModelLibrary::LoadDocument(const std::string& origin,
                                const std::function<nlohmann::json()>& read) {
  try {
    nlohmann::json doc = read();
    bool ok = true;
    DataNode root(&doc, "");
    std::vector<std::string> warnings;
    root.CheckKeys({"materials", "models"}, warnings);
    for (const auto& w : warnings) Debug::LogWarning(origin + ": " + w);
    ReadMaterials(root["materials"], origin, ok);
    ReadModels(root["models"], origin, ok);
    // A library filled this way counts as loaded, so a later For does not read the data folder on
    // top of it.
    loaded_ = true;
    return ok;
  } catch (const DataError& e) {
    Report(origin, e.what());
    return false;
  }
}

MaterialPtr ModelLibrary::ReadMaterial(const std::string& name, const DataNode& node,
                                       std::vector<std::string>& warnings) const {
  node.CheckKeys({"color", "emission", "texture", "keywords"}, warnings);
  auto m = std::make_shared<Material>(name);
  m->color = node["color"].Colour(Color::white());
  // Set only when given, so a material without a glow does not carry the property at all.
  if (node["emission"].exists()) m->SetColor("_EmissionColor", node["emission"].Colour({}));
  m->mainTexture = node["texture"].String("");
  for (const auto& k : node["keywords"].Strings()) m->EnableKeyword(k);
  return m;
}

void ModelLibrary::ReadMaterials(const DataNode& node, const std::string& origin, bool& ok) {
  ReadSection(node, origin, "material", ok,
              [&](const std::string& name, const DataNode& m, std::vector<std::string>& warnings) {
                // The right side runs first, so a material that fails to read leaves an earlier
                // one of that name in place. Parts already read keep the pointer they hold; they
                // take up the new material only when their model is read again.
                materials_[name] = ReadMaterial(name, m, warnings);
              });
}

// A failure in one part leaves out the whole model, since the exception passes through to
// ReadSection before anything is stored.
ModelDef ModelLibrary::ReadModel(const std::string& name, const DataNode& node,
                                 std::vector<std::string>& warnings) const {
  node.CheckKeys({"parts"}, warnings);
  ModelDef def;
  def.name = name;
  if (!node["parts"].exists()) node["parts"].Fail("a list of parts [ { ... } ]");
  for (const DataNode& p : node["parts"].Elements()) {
    p.CheckKeys({"name", "parent", "model", "shape", "size", "position", "rotation", "color",
                 "emission", "texture", "keywords", "material", "materials"},
                warnings);
    ModelPart part;
    // The default name uses the part's index, so an unnamed third part is "Part2".
    part.name = p["name"].String("Part" + std::to_string(def.parts.size()));
    part.parent = p["parent"].String("");
    if (!part.parent.empty()) {
      // Searches only the parts read so far. That rules out a part being its own ancestor, and
      // lets Build and AddBounds place all parts in one forward pass.
      bool known = std::any_of(def.parts.begin(), def.parts.end(),
                               [&](const ModelPart& q) { return q.name == part.parent; });
      if (!known) p["parent"].Fail("the name of an earlier part of this model");
    }
    // Not looked up here, because the nested model may be defined later or in another file.
    part.model = p["model"].String("");
    part.shape = static_cast<PrimitiveType>(p["shape"].OneOf(kShapes, 0));
    // The default size depends on the shape, so the shape has to be read first.
    part.size = p["size"].Size(UsualSize(part.shape));
    part.position = p["position"].Vec3({});
    part.rotation = p["rotation"].Vec3({});

    // Named materials, then the part's own colour, glow, texture and keywords on top.
    std::vector<std::string> names;
    // The single "material" goes in front of the "materials" list. The order matters, because the
    // part's own look is applied to the first entry only.
    if (p["material"].exists()) names.push_back(p["material"].String());
    for (const auto& n : p["materials"].Strings()) names.push_back(n);
    size_t index = 0;
    for (const auto& n : names) {
      MaterialPtr m = FindMaterial(n);
      DataNode at = p["material"].exists() ? p["material"] : p["materials"][index];
      if (!m) at.Fail("the name of a material in a \"materials\" section");
      part.materials.push_back(m);
      ++index;
    }
    // Decided by presence, not by value. A part with none of these keys keeps pointing at the
    // library's shared materials.
    const bool ownLook = p["color"].exists() || p["emission"].exists() ||
                         p["texture"].exists() || p["keywords"].exists();
    if (ownLook) {
      // Works on a copy, so a part's colour does not repaint every other user of the named
      // material. Without a named one, a new material is made, called for example "car.door".
      // Settings the part leaves out keep the copied values, and its keywords are added to the
      // copied ones.
      MaterialPtr own = part.materials.empty()
                            ? std::make_shared<Material>(name + "." + part.name)
                            : std::make_shared<Material>(*part.materials.front());
      own->color = p["color"].Colour(own->color);
      if (p["emission"].exists()) own->SetColor("_EmissionColor", p["emission"].Colour({}));
      own->mainTexture = p["texture"].String(own->mainTexture);
      for (const auto& k : p["keywords"].Strings()) own->EnableKeyword(k);
      if (part.materials.empty())
        part.materials.push_back(own);
      else
        part.materials.front() = own;
    }
    def.parts.push_back(std::move(part));
  }
  return def;
}

void ModelLibrary::ReadModels(const DataNode& node, const std::string& origin, bool& ok) {
  ReadSection(node, origin, "model", ok,
              [&](const std::string& name, const DataNode& m, std::vector<std::string>& warnings) {
                models_[name] = ReadModel(name, m, warnings);
                // Drops the cached template so the next Prefab call makes a new one. References
                // handed out earlier still build the new definition, because they look the name up
                // when building.
                prefabs_.erase(name);
              });
}

// The pointer aims into the map. Loading other models does not move it, but reloading this name
// overwrites the definition it points to.
const ModelDef* ModelLibrary::Find(const std::string& name) const {
  auto it = models_.find(name);
  return it == models_.end() ? nullptr : &it->second;
}

MaterialPtr ModelLibrary::FindMaterial(const std::string& name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second;
}

std::vector<std::string> ModelLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, def] : models_) out.push_back(name);
  return out;
}

// Entry i of made is the object of def.parts[i], which is how a parent's name leads to its
// transform. Calls itself for nested models, with the part's own object as the root of the inner
// one.
void ModelLibrary::Build(const ModelDef& def, GameObject& root, int depth) {
  Runtime& rt = root.runtime();
  std::vector<GameObject*> made;
  made.reserve(def.parts.size());
  for (const ModelPart& part : def.parts) {
    Transform* parent = &root.transform();
    // Does not stop at the first match, so among earlier parts sharing a name the last one becomes
    // the parent. AddBounds searches the same way and must continue to.
    for (size_t i = 0; i < made.size(); ++i)
      if (def.parts[i].name == part.parent) parent = &made[i]->transform();
    GameObject& go = rt.CreateObject(part.name, parent);
    go.transform().SetLocalPositionAndRotation(part.position, Quaternion::Euler(part.rotation));
    made.push_back(&go);
    // A part that nests a model gets a plain object to hang the inner parts on; its own shape,
    // size and materials are not used. If the inner model is missing or too deep, the object
    // stays, without those children.
    if (!part.model.empty()) {
      const ModelDef* inner = Find(part.model);
      if (!inner)
        Debug::LogError("model \"" + def.name + "\": part \"" + part.name + "\" uses model \"" +
                        part.model + "\", which is not in the model library");
      else if (depth >= kMaxNesting)
        Debug::LogError("model \"" + def.name + "\": models nested more than " +
                        std::to_string(kMaxNesting) + " deep (a model inside itself?)");
      else
        Build(*inner, go, depth + 1);
      continue;
    }
    Renderer& r = go.AddComponent<Renderer>();
    r.shape = part.shape;
    r.size = part.size;
    r.SetSharedMaterials(part.materials);
  }
}

// Each part counts as one, plus whatever its nested model makes: 30 parts that each nest a model
// of 30 boxes give 30 * (1 + 30) = 930. The memo lets the inner model be counted once instead of
// 30 times. Depth belongs in the key because the same model can count less near the nesting limit,
// where its inner models are cut off.
size_t ModelLibrary::CountParts(const ModelDef& def, int depth,
                                std::map<std::pair<std::string, int>, size_t>& memo) const {
  auto key = std::make_pair(def.name, depth);
  if (auto it = memo.find(key); it != memo.end()) return it->second;
  size_t n = 0;
  for (const ModelPart& part : def.parts) {
    n += 1;
    if (!part.model.empty() && depth < kMaxNesting)
      if (const ModelDef* inner = Find(part.model)) n += CountParts(*inner, depth + 1, memo);
    if (n > kMaxParts) break;
  }
  // Before this the sum is at most 5000 + 1 + 5001, as the loop breaks once past the limit and
  // inner counts are capped too. So the fan-out cannot overflow it.
  n = std::min(n, kMaxParts + 1);
  memo[key] = n;
  return n;
}

size_t ModelLibrary::PartCount(const std::string& model) const {
  const ModelDef* def = Find(model);
  // A new memo for each call, so counts never outlive a reloaded definition.
  std::map<std::pair<std::string, int>, size_t> memo;
  return def ? CountParts(*def, 0, memo) : 0;
}

bool ModelLibrary::BuildInto(const std::string& model, GameObject& root) {
  const ModelDef* def = Find(model);
  if (!def) {
    Debug::LogError("model \"" + model + "\" is not in the model library");
    return false;
  }
  if (PartCount(model) > kMaxParts) {
    Debug::LogError("model \"" + model + "\" makes more than " + std::to_string(kMaxParts) +
                    " parts with the models nested in it; it is not built");
    return false;
  }
  // Both refusals come before this point, so a refused model leaves root untouched and the begin
  // and end calls stay paired. A missing nested model is only logged by Build, and the result is
  // still true.
  root.runtime().BeginConstruction();
  Build(*def, root, 0);
  root.runtime().EndConstruction();
  return true;
}

// The name is not checked here. An unknown model gets a template as well, and BuildInto logs the
// error when that template builds.
PrefabRef ModelLibrary::Prefab(const std::string& model) {
  auto it = prefabs_.find(model);
  if (it != prefabs_.end()) return it->second;
  // The template looks the model up when it builds, in the library of the runtime building
  // it, so it follows a reloaded definition and never outlives the library it came from.
  PrefabRef p = MakePrefab(model, [model](GameObject& root) {
    For(root.runtime()).BuildInto(model, root);
  });
  prefabs_[model] = p;
  return p;
}

void ModelLibrary::AddBounds(const ModelDef& def, const Vector3& offset, const Quaternion& turn,
                             Bounds& out, bool& any, int depth) const {
  // Each part's pose relative to the root, following its parent chain.
  std::vector<std::pair<Vector3, Quaternion>> poses;
  for (const ModelPart& part : def.parts) {
    Vector3 base = offset;
    Quaternion rot = turn;
    for (size_t i = 0; i < poses.size(); ++i)
      if (def.parts[i].name == part.parent) std::tie(base, rot) = poses[i];
    // The child's position is turned by its parent before being added: with a parent at (1,0,0)
    // turned 180 degrees about y, a child at (2,0,0) lands at (-1,0,0).
    const Vector3 at = base + rot * part.position;
    const Quaternion q = rot * Quaternion::Euler(part.rotation);
    // Stored for nesting parts as well, so that the index into poses stays the index into
    // def.parts.
    poses.emplace_back(at, q);
    if (!part.model.empty()) {
      if (const ModelDef* inner = Find(part.model); inner && depth < kMaxNesting)
        AddBounds(*inner, at, q, out, any, depth + 1);
      continue;
    }
    // Every shape is measured by the corners of its size box, so a rotated sphere can report more
    // room than its surface fills.
    const Vector3 h = part.size * 0.5f;
    for (int c = 0; c < 8; ++c) {
      // The three bits of c pick the signs: c = 5 is binary 101, giving +x, -y, +z.
      Vector3 corner = at + q * Vector3{c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z};
      if (!any) {
        // The first corner starts the box with zero size. Growing a default box instead would pull
        // its own centre into the result. The any flag is shared through the recursion, so this
        // happens once per model measured.
        out = Bounds{corner, {}};
        any = true;
      } else {
        out.Encapsulate(corner);
      }
    }
  }
}

Bounds ModelLibrary::LocalBounds(const std::string& model) const {
  Bounds b{};
  bool any = false;
  const ModelDef* def = Find(model);
  // An unknown or oversized model, or one without shapes, gives the default box. The count comes
  // first to keep the recursion from fanning out.
  if (def && PartCount(model) <= kMaxParts) AddBounds(*def, {}, Quaternion::identity(), b, any, 0);
  return b;
}

// ---------------------------------------------------------------- triangles

void AppendShapeTriangles(PrimitiveType shape, Vector3 size, std::vector<Vector3>& v,
                          std::vector<int>& t) {
  // Indices are shifted by the vertices already present, so several shapes can share one pair of
  // lists: after a box's 8 vertices, tri(0, 2, 1) stores 8, 10, 9.
  const int base = static_cast<int>(v.size());
  const Vector3 h = size * 0.5f;
  auto tri = [&](int a, int b, int c) {
    t.push_back(base + a);
    t.push_back(base + b);
    t.push_back(base + c);
  };
  switch (shape) {
    case PrimitiveType::Box: {
      for (int c = 0; c < 8; ++c) v.push_back({c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z});
      // Faces wound counter-clockwise seen from outside.
      const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
      // Each face is split along the diagonal from its first to its third corner: {0, 2, 3, 1},
      // the -z face, becomes 0, 2, 3 and 0, 3, 1.
      for (const auto& f : faces) {
        tri(f[0], f[1], f[2]);
        tri(f[0], f[2], f[3]);
      }
      return;
    }
    case PrimitiveType::Plane:
    case PrimitiveType::Quad: {
      // A plane lies flat (facing up), a quad stands (facing -z, toward a default camera).
      if (shape == PrimitiveType::Plane) {
        // The y size plays no part, and the triangles face one way only; the quad below likewise
        // ignores z.
        v.insert(v.end(), {{-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}});
        tri(0, 2, 1);
        tri(0, 3, 2);
      } else {
        v.insert(v.end(), {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}});
        tri(0, 2, 1);
        tri(0, 3, 2);
      }
      return;
    }
    case PrimitiveType::Cylinder: {
      constexpr int kSides = 12;
      for (int i = 0; i < kSides; ++i) {
        const float a = 2 * Mathf::PI * static_cast<float>(i) / kSides;
        const float x = std::cos(a) * h.x, z = std::sin(a) * h.z;
        v.push_back({x, -h.y, z});
        v.push_back({x, h.y, z});
      }
      v.push_back({0, -h.y, 0});
      v.push_back({0, h.y, 0});
      // The rim takes 24 vertices, bottom and top alternating, so the cap centres are 24 and 25.
      const int bottom = 2 * kSides, top = bottom + 1;
      for (int i = 0; i < kSides; ++i) {
        // The remainder closes the ring: side 11 has a = 22 and b = 0.
        const int a = 2 * i, b = 2 * ((i + 1) % kSides);
        tri(a, a + 1, b + 1);
        tri(a, b + 1, b);
        tri(bottom, a, b);
        tri(top, b + 1, a + 1);
      }
      return;
    }
    case PrimitiveType::Sphere:
    case PrimitiveType::Capsule: {
      // Rings of a sphere; a capsule stretches its middle so the round ends keep their shape.
      constexpr int kSlices = 12, kRings = 8;
      const float r = std::min(h.x, h.z);
      // A capsule of size (1, 3, 1) has r = 0.5, stretch = 1 and ry = 0.5, so its pole sits at 0.5
      // + 1 = 1.5, half its height. One shorter than it is wide gets no stretch and flattened
      // ends. A sphere uses each axis' own half size and may be an ellipsoid.
      const float stretch = shape == PrimitiveType::Capsule ? std::max(0.0f, h.y - r) : 0.0f;
      const float ry = shape == PrimitiveType::Capsule ? std::min(r, h.y) : h.y;
      for (int ring = 0; ring <= kRings; ++ring) {
        const float phi = Mathf::PI * static_cast<float>(ring) / kRings;  // 0 at the top
        // The middle ring, 4, goes with the upper half, so the band between rings 4 and 5 spans
        // the stretched middle.
        const float y = std::cos(phi) * ry + (ring <= kRings / 2 ? stretch : -stretch);
        const float s = std::sin(phi);
        for (int i = 0; i < kSlices; ++i) {
          const float a = 2 * Mathf::PI * static_cast<float>(i) / kSlices;
          // At the poles s is about 0 and all 12 vertices fall together. Keeping them gives every
          // ring the same index step, at the cost of some triangles without area.
          v.push_back({std::cos(a) * s * h.x, y, std::sin(a) * s * h.z});
        }
      }
      for (int ring = 0; ring < kRings; ++ring)
        for (int i = 0; i < kSlices; ++i) {
          const int a = ring * kSlices + i, b = ring * kSlices + (i + 1) % kSlices;
          tri(a, b, b + kSlices);
          tri(a, b + kSlices, a + kSlices);
        }
      return;
    }
  }
}

void AppendRendererTriangles(const Renderer& renderer, std::vector<Vector3>& vertices,
                             std::vector<int>& triangles) {
  // Only the vertices added by this call are moved to world space; those of earlier renderers are
  // already there.
  const size_t first = vertices.size();
  AppendShapeTriangles(renderer.shape, renderer.localSize(), vertices, triangles);
  const Transform& t = renderer.transform();
  for (size_t i = first; i < vertices.size(); ++i) vertices[i] = t.TransformPoint(vertices[i]);
}
