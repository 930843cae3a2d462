/*
 * Turns a level's JSON into a LevelData, checking each value as it is read. LoadLevel and
 * ParseLevelText obtain the document and pass it to ParseLevel, which runs Read over the ground,
 * objects, spawns, zones, paths, roads, navigation and the modes' own sections. Errors are thrown
 * from wherever they are found, and ParseLevel swaps the whole level for a plain fallback; milder
 * problems gather as warnings. Names of models, materials and layers are checked against the
 * libraries only while a runtime exists.
 */
#include "platform/level/level_data.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/engine/data_files.h"
#include "platform/engine/facades.h"
#include "platform/level/level_components.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_library.h"

namespace {
constexpr size_t kMaxEntries = 20000;  // per list: far beyond a phone level, short of a runaway file
// ReadObject casts the index of the matched word straight to PrimitiveType, so the order here must
// stay that of the enum.
constexpr std::initializer_list<const char*> kShapes = {"box",      "sphere", "capsule",
                                                        "cylinder", "plane",  "quad"};

// Called before a list's elements are read, so an oversized list is refused before anything is
// built from it.
void Limit(const DataNode& list) {
  if (list.size() > kMaxEntries)
    throw DataError(list.path(), "expected at most " + std::to_string(kMaxEntries) +
                                     " entries, got " + std::to_string(list.size()));
}

int ReadLayer(const DataNode& n) {
  if (!n.exists()) return 0;
  if (n.json().is_number_integer()) {
    int v = n.Int();
    if (v < 0 || v > 31) n.Fail("a layer number 0 to 31 or a layer name");
    return v;
  }
  if (n.isString()) {
    // Names as the physics world knows them ("Default", "Water", and those a mode named).
    const std::string name = n.String();
    if (name == "Default") return 0;
    // Layer names belong to the runtime. Without one, "Default" is the only name accepted and any
    // other fails the level.
    if (Runtime::Current())
      if (int layer = LayerMask::NameToLayer(name); layer >= 0) return layer;
  }
  n.Fail("a layer number 0 to 31 or a layer name");
}

// Rotation as Euler degrees, or a yaw alone (start poses turned about the vertical).
Vector3 ReadRotation(const DataNode& n) {
  // Giving both is an error rather than a silent choice of one. A yaw of 90 alone becomes the
  // Euler angles (0, 90, 0).
  if (n["rotation"].exists() && n["yaw"].exists()) n["yaw"].Fail("nothing when \"rotation\" is given");
  if (n["yaw"].exists()) return {0, n["yaw"].Float(), 0};
  return n["rotation"].Vec3({});
}

// Warns rather than fails, once for each repeat: three objects called "Lamp" give two warnings.
void CheckUnique(const std::vector<std::string>& names, const std::string& list,
                 std::vector<std::string>& warnings) {
  std::set<std::string> seen;
  for (const auto& n : names)
    if (!seen.insert(n).second)
      warnings.push_back(list + ": the name \"" + n + "\" is used more than once; the first is found by name");
}

LevelObject ReadObject(const DataNode& n, size_t index, std::vector<std::string>& warnings) {
  n.CheckKeys({"name", "model", "shape", "size", "color", "material", "keywords", "position",
               "rotation", "yaw", "scale", "collider", "mass", "navigation", "tag", "layer",
               "repeat", "comment"},
              warnings);
  LevelObject o;
  o.model = n["model"].String("");
  if (!o.model.empty()) {
    if (n["shape"].exists()) n["shape"].Fail("nothing when \"model\" is given");
    // The library is asked only while a runtime exists; a document parsed without one keeps its
    // model name unchecked.
    if (Runtime::Current() && !ModelLibrary::Get().Find(o.model))
      n["model"].Fail("the name of a model in data/models");
    if (Runtime::Current() && ModelLibrary::Get().PartCount(o.model) > ModelLibrary::kMaxParts)
      n["model"].Fail("a model of at most " + std::to_string(ModelLibrary::kMaxParts) +
                      " parts (with the models nested in it)");
  } else if (n["model"].exists()) {
    // Reached when "model" is present but empty, which would otherwise quietly become a box.
    n["model"].Fail("the name of a model in data/models (or no \"model\" for a shape)");
  }
  // The index is the number of objects so far, ground and copies included: with a ground, the
  // first unnamed shape is "Object1".
  o.name = n["name"].String(o.model.empty() ? "Object" + std::to_string(index) : o.model);
  o.shape = static_cast<PrimitiveType>(n["shape"].OneOf(kShapes, 0));
  // The permitted range comes from the component field this value ends up in, so the file and the
  // field share one declaration of it.
  o.size = LevelTunable(n["size"], BoundField(&Renderer::size), o.name, Vector3{1, 1, 1});
  o.color = n["color"].Colour(Color::white());
  o.material = n["material"].String("");
  if (!o.material.empty() && Runtime::Current() && !ModelLibrary::Get().FindMaterial(o.material))
    n["material"].Fail("the name of a material in data/models");
  o.keywords = n["keywords"].Strings();
  o.position = LevelPoint(n["position"], {});
  o.rotation = ReadRotation(n);
  o.scale = n["scale"].Vec3({1, 1, 1});
  // Zero and negative scales are refused on every axis, so nothing is flattened or mirrored.
  if (o.scale.x <= 0 || o.scale.y <= 0 || o.scale.z <= 0)
    n["scale"].Fail("a scale [x, y, z] of numbers above 0");
  if (o.scale.x > 1000 || o.scale.y > 1000 || o.scale.z > 1000)
    n["scale"].Fail("a scale [x, y, z] of at most 1000 each");
  // Cast by index like the shape: these words must keep the order of LevelCollider. The default,
  // 1, is "box".
  o.collider = static_cast<LevelCollider>(n["collider"].OneOf({"none", "box", "parts", "mesh"}, 1));
  o.mass = LevelTunable(n["mass"], BoundField(&Rigidbody::mass), o.name, 0.0f);
  // The default depends on the mass: a fixed object is walkable, one with a mass is left out of
  // the nav mesh.
  const int nav = n["navigation"].OneOf({"walkable", "blocking", "none"}, o.mass > 0 ? 2 : 0);
  o.navArea = nav == 0 ? NavMesh::Walkable : nav == 1 ? NavMesh::NotWalkable : -1;
  // The mesh is baked from things that stay put, so asking for an area on a moving body is an
  // error even when written out.
  if (o.mass > 0 && nav != 2) n["navigation"].Fail("\"none\" for a body with a mass (it moves)");
  o.tag = n["tag"].String("Untagged");
  o.layer = ReadLayer(n["layer"]);
  return o;
}

LevelObject ReadGround(const DataNode& n, std::vector<std::string>& warnings) {
  n.CheckKeys({"size", "position", "thickness", "color", "material", "tag", "layer", "comment"},
              warnings);
  const DataNode size = n["size"];
  // This makes "size" compulsory for a ground, since a missing one is not an array either.
  if (!size.isArray() || size.size() != 2) size.Fail("[x, z] (2 numbers above 0)");
  LevelObject g;
  g.name = "Ground";
  // These give the numbers; the loop below reads the same values again only for the range check
  // and drops its results.
  const float x = size[0].Positive(1), z = size[1].Positive(1);
  const float thickness = n["thickness"].Positive(1);
  // A box like any object's, only never flat.
  for (const DataNode& d : {size[0], size[1], n["thickness"]})
    if (d.exists()) (void)LevelTunable(d, BoundField(&Renderer::size), g.name);
  const Vector3 top = LevelPoint(n["position"], {});
  // Its top is the walking surface at `position`; the rest is below.
  g.size = {x, thickness, z};
  // The box is placed by its centre: a top at height 0 and a thickness of 1 put it at -0.5.
  g.position = {top.x, top.y - thickness * 0.5f, top.z};
  g.color = n["color"].Colour({0.42f, 0.6f, 0.31f, 1});
  g.material = n["material"].String("");
  if (!g.material.empty() && Runtime::Current() && !ModelLibrary::Get().FindMaterial(g.material))
    n["material"].Fail("the name of a material in data/models");
  g.tag = n["tag"].String("Untagged");
  g.layer = ReadLayer(n["layer"]);
  return g;
}

void ReadNavigation(const DataNode& n, LevelData& level, std::vector<std::string>& warnings) {
  n.CheckKeys({"bake", "cache", "agentRadius", "agentHeight", "agentMaxClimb", "agentMaxSlope",
               "cellSize", "cellHeight", "minRegionArea", "comment"},
              warnings);
  level.bakeNavMesh = n["bake"].Bool(true);
  NavMeshBuildSettings& s = level.navigation;
  // Each setting falls back to the value already in the struct, so a file names only what it
  // changes.
  s.agentRadius = n["agentRadius"].NonNegative(s.agentRadius);
  s.agentHeight = n["agentHeight"].Positive(s.agentHeight);
  s.agentMaxClimb = n["agentMaxClimb"].NonNegative(s.agentMaxClimb);
  s.agentMaxSlope = n["agentMaxSlope"].NonNegative(s.agentMaxSlope);
  s.cellSize = n["cellSize"].Positive(s.cellSize);
  s.cellHeight = n["cellHeight"].Positive(s.cellHeight);
  s.minRegionArea = n["minRegionArea"].NonNegative(s.minRegionArea);
  // The bake kept beside the level ("city.json" -> "city.navmesh") for the next load; a
  // changed level or changed settings bake afresh and replace it.
  if (n["cache"].Bool(false)) {
    const std::string& f = level.file;
    const size_t dot = f.rfind('.');
    const size_t slash = f.find_last_of('/');
    // A dot counts as an extension only after the last slash: "maps.v2/city" becomes
    // "maps.v2/city.navmesh", not "maps.navmesh".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    s.cacheFile = (hasExt ? f.substr(0, dot) : f) + ".navmesh";
  }
  std::string why;
  // Values that pass one by one may still not work together, so the set is validated as a whole at
  // the end.
  if (!s.Validate(&why)) throw DataError(n.path(), "expected settings the nav mesh can be baked with (" + why + ")");
}

void ReadRoads(const DataNode& n, LevelData& level, std::vector<std::string>& warnings) {
  n.CheckKeys({"width", "mode", "nodes", "comment"}, warnings);
  // Widths fall back in steps: the node's own, then this one for all roads, then 8. The mode does
  // the same, down to "TwoWay".
  const float width = LevelTunable(n["width"], BoundField(&RoadNode::width), "", 8.0f);
  // Must list the same words in the same order as the OneOf calls, whose index picks from it.
  static const char* const kModes[] = {"TwoWay", "OneWay"};
  const int mode = n["mode"].OneOf({"TwoWay", "OneWay"}, 0);
  const DataNode nodes = n["nodes"];
  Limit(nodes);
  std::set<std::string> names;
  for (const DataNode& e : nodes.Elements()) {
    e.CheckKeys({"name", "position", "next", "width", "mode", "comment"}, warnings);
    LevelRoadNode r;
    r.name = e["name"].String();
    r.position = LevelPoint(e["position"]);
    r.width = LevelTunable(e["width"], BoundField(&RoadNode::width), r.name, width);
    r.mode = kModes[e["mode"].OneOf({"TwoWay", "OneWay"}, mode)];
    // An error here, though other lists only warn: links name their target, so two nodes of one
    // name would leave a link unclear.
    if (!names.insert(r.name).second) e["name"].Fail("a name no other road node has");
    level.roadNodes.push_back(std::move(r));
  }
  // Links are checked once every node is known, so they may point forward.
  size_t i = 0;
  // The second pass walks the elements in the same order as the first, so element i belongs to
  // roadNodes[i]. That holds because the list was empty before and each element added exactly one
  // node.
  for (const DataNode& e : nodes.Elements()) {
    size_t j = 0;
    for (const DataNode& link : e["next"].Elements()) {
      std::string to = link.String();
      if (!names.count(to)) link.Fail("the name of a road node");
      if (to == level.roadNodes[i].name) link.Fail("another road node than this one");
      level.roadNodes[i].next.push_back(std::move(to));
      ++j;
    }
    ++i;
  }
}

// Order matters here: the level-wide count and the modes' checkLevel need every list complete, so
// they come after all the reading. The ground goes in first and is therefore objects[0].
void Read(const DataNode& root, LevelData& level, const std::vector<LevelSection>& sections) {
  std::vector<std::string>& warnings = level.warnings;
  level.name = root["name"].String(level.name);
  if (root["ground"].exists()) level.objects.push_back(ReadGround(root["ground"], warnings));

  const DataNode objects = root["objects"];
  Limit(objects);
  for (const DataNode& o : objects.Elements()) {
    LevelObject first = ReadObject(o, level.objects.size(), warnings);
    // A row of copies (lamp posts along a street): Name1, Name2, ... a step apart.
    const DataNode repeat = o["repeat"];
    if (!repeat.exists()) {
      level.objects.push_back(std::move(first));
      continue;
    }
    repeat.CheckKeys({"count", "step", "comment"}, warnings);
    const int count = repeat["count"].Int();
    if (count < 1 || count > 1000) repeat["count"].Fail("a count of 1 to 1000");
    const Vector3 step = repeat["step"].Vec3();
    // The first copy is already within bounds and the copies lie on a straight line, so testing
    // the last covers those between. From x = 0 with a step of 10, a count of 5 ends at 40.
    const Vector3 last = first.position + step * static_cast<float>(count - 1);
    if (std::max({std::fabs(last.x), std::fabs(last.y), std::fabs(last.z)}) > kMaxLevelExtent)
      repeat["step"].Fail("a step that keeps the last copy within " +
                          std::to_string(static_cast<int>(kMaxLevelExtent)) + " m of the origin");
    // Tested before the copies are made, because the earlier limit counted a repeated entry as
    // one.
    if (level.objects.size() + static_cast<size_t>(count) > kMaxEntries)
      throw DataError(repeat.path(), "expected at most " + std::to_string(kMaxEntries) +
                                         " objects in the level with the copies");
    for (int i = 0; i < count; ++i) {
      LevelObject copy = first;
      // Numbers start at 1 and are added even for a count of 1: "Lamp" becomes "Lamp1", and no
      // object keeps the bare name.
      copy.name = first.name + std::to_string(i + 1);
      copy.position = first.position + step * static_cast<float>(i);
      level.objects.push_back(std::move(copy));
    }
  }

  const DataNode spawns = root["spawns"];
  Limit(spawns);
  for (const DataNode& s : spawns.Elements()) {
    s.CheckKeys({"name", "position", "rotation", "yaw", "tag", "comment"}, warnings);
    LevelSpawn sp;
    sp.name = s["name"].String();
    sp.position = LevelPoint(s["position"]);
    sp.rotation = ReadRotation(s);
    sp.tag = s["tag"].String("Untagged");
    level.spawns.push_back(std::move(sp));
  }

  const DataNode zones = root["zones"];
  Limit(zones);
  for (const DataNode& z : zones.Elements()) {
    z.CheckKeys({"name", "tag", "layer", "position", "rotation", "yaw", "size", "log", "comment"},
                warnings);
    LevelZone zone;
    zone.name = z["name"].String();
    zone.tag = z["tag"].String("Untagged");
    zone.layer = ReadLayer(z["layer"]);
    zone.position = LevelPoint(z["position"]);
    zone.rotation = ReadRotation(z);
    // A zone has no default size; this gives a clearer message than the zero vector used as the
    // fallback below would.
    if (!z["size"].exists()) z["size"].Fail("a size [x, y, z]");
    zone.size = LevelTunable(z["size"], BoundField(&BoxCollider::size), zone.name, Vector3{});
    if (zone.size.x <= 0 || zone.size.y <= 0 || zone.size.z <= 0)
      z["size"].Fail("a size [x, y, z] of numbers above 0");
    zone.log = z["log"].Bool(false);
    level.zones.push_back(std::move(zone));
  }

  const DataNode paths = root["paths"];
  Limit(paths);
  for (const DataNode& p : paths.Elements()) {
    p.CheckKeys({"name", "points", "loop", "comment"}, warnings);
    LevelPath path;
    path.name = p["name"].String();
    const DataNode points = p["points"];
    Limit(points);
    // The array test is needed as well, since a JSON object with two members also has a size of 2.
    if (points.size() < 2 || !points.isArray()) points.Fail("a list of at least 2 points [[x, y, z], ...]");
    for (const DataNode& pt : points.Elements()) path.points.push_back(LevelPoint(pt));
    path.loop = p["loop"].Bool(false);
    level.paths.push_back(std::move(path));
  }

  if (root["roads"].exists()) ReadRoads(root["roads"], level, warnings);
  if (root["navigation"].exists()) ReadNavigation(root["navigation"], level, warnings);

  // Anything else is a mode's own section: kept as written, checked when the mode says how.
  static const std::set<std::string> kKnown = {"name",  "ground", "objects", "spawns",    "zones",
                                               "paths", "roads",  "navigation", "comment"};
  for (const auto& [key, node] : root.Members()) {
    if (kKnown.count(key)) continue;
    const std::string& name = key;  // clang 14 cannot capture a structured binding
    // A section no mode declared is dropped with a warning, so a misspelt key does not spoil the
    // level. A declared one is checked before it is stored, and a check that throws fails the
    // whole level.
    auto declared = std::find_if(sections.begin(), sections.end(),
                                 [&](const LevelSection& s) { return s.key == name; });
    if (declared == sections.end()) {
      warnings.push_back(node.path() + ": unknown key, ignored (no mode reads a section of that name here)");
      continue;
    }
    if (declared->check) declared->check(node);
    level.sections[key] = node.json();
  }

  // Every list is capped on its own; together (and with the parts of the models placed) they
  // must still make a level a phone can hold.
  size_t made = level.spawns.size() + level.zones.size() + level.roadNodes.size();
  // A path counts for itself and for each point, since every point becomes a child object.
  for (const LevelPath& p : level.paths) made += 1 + p.points.size();
  std::map<std::string, size_t> parts;
  for (const LevelObject& o : level.objects) {
    made += 1;
    if (o.model.empty() || !Runtime::Current()) continue;
    // The part count is looked up once per model and reused: 300 lamps of a 4-part model ask the
    // library once and add 300 * 5 = 1500.
    auto [it, fresh] = parts.emplace(o.model, 0);
    if (fresh) it->second = ModelLibrary::Get().PartCount(o.model);
    made += it->second;
  }
  if (made > kMaxLevelObjects)
    throw DataError("", "expected a level of at most " + std::to_string(kMaxLevelObjects) +
                            " objects (geometry with its models' parts, spawns, zones, path "
                            "points and road nodes), got " + std::to_string(made) + " or more");

  auto names = [](const auto& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.name);
    return out;
  };
  // A section's own check sees only its node; this one gets the finished level, so it can ask for
  // spawns or zones by name.
  for (const LevelSection& s : sections)
    if (s.checkLevel) s.checkLevel(level);

  // Road nodes are missing from these because a repeated name there has already failed the level.
  CheckUnique(names(level.objects), "objects", warnings);
  CheckUnique(names(level.spawns), "spawns", warnings);
  CheckUnique(names(level.zones), "zones", warnings);
  CheckUnique(names(level.paths), "paths", warnings);
}

}  // namespace

// For modes' checks: throws when the spawn is missing, with `path` naming the place in the file
// that asked for it and `what` saying what it is for.
void RequireSpawn(const LevelData& level, const std::string& name, const std::string& path,
                  const std::string& what) {
  if (!level.FindSpawn(name))
    throw DataError(path, "expected a spawn named \"" + name + "\" (" + what + "), but the level's "
                          "spawns have none of that name");
}

void RequireZone(const LevelData& level, const std::string& name, const std::string& path,
                 const std::string& what) {
  if (!level.FindZone(name))
    throw DataError(path, "expected a zone named \"" + name + "\" (" + what + "), but the level's "
                          "zones have none of that name");
}

// The point is required in this form; the overload with a fallback accepts a missing one and does
// not check the fallback itself.
Vector3 LevelPoint(const DataNode& n) {
  const Vector3 v = n.Vec3();
  if (std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}) > kMaxLevelExtent)
    n.Fail("a point [x, y, z] within " + std::to_string(static_cast<int>(kMaxLevelExtent)) +
           " m of the origin on every axis");
  return v;
}

Vector3 LevelPoint(const DataNode& n, Vector3 fallback) {
  return n.exists() ? LevelPoint(n) : fallback;
}

float LevelCoordinate(const DataNode& n) {
  const float v = n.Float();
  if (std::fabs(v) > kMaxLevelExtent)
    n.Fail("a coordinate within " + std::to_string(static_cast<int>(kMaxLevelExtent)) +
           " m of the origin");
  return v;
}

namespace {
// What a tunable field takes, for the message: "a number from 1 to 100 m (RoadNode.width of
// "A")"; `axes` for each axis of a vector.
std::string TunableExpected(const FieldInfo& field, const std::string& object, bool axes = false) {
  // A field bound without a range is a mistake in the code, not in the file, hence another
  // exception type. During ParseLevel it is still caught and ends in the fallback level.
  if (!field.tuning) throw std::logic_error(field.owner + "." + field.name + " declares no range");
  return std::string(axes ? "[x, y, z], each " : "") +
         (field.tuning->whole ? "a whole number from " : "a number from ") +
         field.tuning->RangeText() + " (" + field.owner + "." + field.name +
         (object.empty() ? "" : " of \"" + object + "\"") + ")";
}
}  // namespace

// The range is tested on the double as written, before narrowing to float could round a value just
// outside onto the limit.
float LevelTunable(const DataNode& n, const FieldInfo& field, const std::string& object) {
  const std::string expected = TunableExpected(field, object);
  if (!n.json().is_number()) n.Fail(expected);
  const double v = n.json().get<double>();
  if (!field.tuning->Admits(v)) n.Fail(expected);
  return static_cast<float>(v);
}

float LevelTunable(const DataNode& n, const FieldInfo& field, const std::string& object,
                   float fallback) {
  // The fallback is returned without a range check, so a default may lie outside the field's
  // range.
  return n.exists() ? LevelTunable(n, field, object) : fallback;
}

Vector3 LevelTunable(const DataNode& n, const FieldInfo& field, const std::string& object,
                     Vector3 fallback) {
  if (!n.exists()) return fallback;
  // The length is checked first with a message about the whole vector; after that each axis must
  // pass the same range by itself.
  if (!n.isArray() || n.size() != 3) n.Fail(TunableExpected(field, object, true));
  return {LevelTunable(n[0], field, object), LevelTunable(n[1], field, object),
          LevelTunable(n[2], field, object)};
}

namespace {
// The file name without folder or last extension: "levels/city.json" gives "city", the level's
// name when the file has none.
std::string Stem(const std::string& file) {
  size_t slash = file.find_last_of('/');
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}
}  // namespace

// Returns the first match, as the warning about repeated names says, or null. The pointer leads
// into the vector, so adding or removing spawns can leave it dangling.
const LevelSpawn* LevelData::FindSpawn(const std::string& n) const {
  for (const auto& s : spawns)
    if (s.name == n) return &s;
  return nullptr;
}
const LevelZone* LevelData::FindZone(const std::string& n) const {
  for (const auto& z : zones)
    if (z.name == n) return &z;
  return nullptr;
}
const LevelPath* LevelData::FindPath(const std::string& n) const {
  for (const auto& p : paths)
    if (p.name == n) return &p;
  return nullptr;
}
// A missing section gives a node over null instead of an error. A found one is read through a
// pointer into this level's map, so the level must outlive its use.
DataNode LevelData::Section(const std::string& key) const {
  auto it = sections.find(key);
  return DataNode(it == sections.end() ? nullptr : &it->second, key);
}

// A 100 m square slab with its top at height 0, and nothing else: no spawns, zones or sections.
// Callers tell it from a real level by `ok` and find the reason in `error`.
LevelData FallbackLevel(const std::string& origin, const std::string& error) {
  LevelData level;
  level.file = origin;
  level.name = Stem(origin);
  level.ok = false;
  level.error = error;
  LevelObject ground;
  ground.name = "Ground";
  ground.size = {100, 1, 100};
  ground.position = {0, -0.5f, 0};
  ground.color = {0.42f, 0.6f, 0.31f, 1};
  level.objects.push_back(ground);
  return level;
}

// Does not let a bad document's exception out: whatever was read before the error is thrown away
// with its warnings, and the caller gets the fallback. Warnings are logged only for a level that
// was read to the end.
LevelData ParseLevel(const nlohmann::json& doc, const std::string& origin,
                     const std::vector<LevelSection>& sections) {
  LevelData level;
  level.file = origin;
  level.name = Stem(origin);
  try {
    Read(DataNode(&doc, ""), level, sections);
  } catch (const DataError& e) {
    Debug::LogError(origin + ": " + e.what() + "; the level is left empty");
    return FallbackLevel(origin, e.what());
  } catch (const std::exception& e) {
    // A mode's check failing some other way: still a bad file, never a crash.
    Debug::LogError(origin + ": " + e.what() + "; the level is left empty");
    return FallbackLevel(origin, e.what());
  }
  for (const auto& w : level.warnings) Debug::LogWarning(origin + ": " + w);
  return level;
}

LevelData ParseLevelText(const std::string& text, const std::string& origin,
                         const std::vector<LevelSection>& sections) {
  nlohmann::json doc;
  try {
    // Text that is not valid data ends in the same fallback as a level with bad values, so callers
    // have one case to handle.
    doc = ParseDataText(text);
  } catch (const DataError& e) {
    Debug::LogError(origin + ": " + e.what() + "; the level is left empty");
    return FallbackLevel(origin, e.what());
  }
  return ParseLevel(doc, origin, sections);
}

LevelData LoadLevel(const std::string& file, const std::vector<LevelSection>& sections) {
  nlohmann::json doc;
  try {
    // A file that cannot be read is reported under its own name and also gives the fallback, so
    // loading returns a level either way.
    doc = ReadDataFile(file);
  } catch (const DataError& e) {
    Debug::LogError(file + ": " + e.what() + "; the level is left empty");
    return FallbackLevel(file, e.what());
  }
  return ParseLevel(doc, file, sections);
}

// Takes 1 to 64 letters, digits, underscores and hyphens. With no slash or dot allowed, a name
// cannot point outside the levels folder: "../city" gives an empty string, which the caller has to
// test for.
std::string LevelFile(const std::string& name) {
  const bool plain = !name.empty() && name.size() <= 64 &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       // The cast is needed because isalnum is undefined for negative values,
                       // which a plain char can hold for bytes above 127.
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
                     });
  return plain ? DataPath("levels/" + name + ".json") : std::string();
}
