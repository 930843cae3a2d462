#pragma once
// The static content of a gameplay scene, as a level designer writes it in data/levels/*.json
// (the format is in data/levels/README.md): ground, geometry and props, spawn points and start
// poses, trigger zones, paths, road nodes, how the nav mesh is baked, and free-form sections
// that a mode adds for itself (waves, fight areas). LoadLevel reads a file through one guarded
// path: a bad file is reported with the file, the JSON path of the bad value and what was
// expected, and the level falls back to an empty one that still works (a bare ground).
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/type_info.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/render/data_node.h"
#include "platform/render/render.h"

enum class LevelCollider { None, Box, Parts, Mesh };

// A piece of geometry or a prop: a model from the model library, or one shape of its own.
struct LevelObject {
  std::string name;
  std::string model;  // empty: the shape below
  PrimitiveType shape = PrimitiveType::Box;
  Vector3 size{1, 1, 1};
  Color color = Color::white();
  std::string material;  // a model-library material for the shape; empty: `color`
  std::vector<std::string> keywords;
  Vector3 position, rotation, scale{1, 1, 1};  // rotation: Euler degrees
  LevelCollider collider = LevelCollider::Box;
  float mass = 0;  // above 0: a dynamic body (a crate to knock over), kept off the nav mesh
  // The nav mesh area its surfaces give (NavMesh::Walkable, NotWalkable), or -1: none.
  int navArea = NavMesh::Walkable;
  std::string tag = "Untagged";
  int layer = 0;
};

// A named place: a spawn point or a start pose.
struct LevelSpawn {
  std::string name;
  std::string tag = "Untagged";
  Vector3 position, rotation;
};

// A trigger volume with its name, tag and layer.
struct LevelZone {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  Vector3 position, rotation, size{1, 1, 1};
  bool log = false;  // logs who enters it
};

struct LevelPath {
  std::string name;
  std::vector<Vector3> points;
  bool loop = false;
};

struct LevelRoadNode {
  std::string name;
  Vector3 position;
  std::vector<std::string> next;  // names of the nodes traffic may drive on to
  float width = 8;
  std::string mode = "TwoWay";  // "TwoWay": lanes both ways; "OneWay": toward `next` only
};

struct LevelData {
  std::string file;  // where it came from
  std::string name;
  bool ok = true;     // false: the file was bad and this is the fallback
  std::string error;  // why, when not ok
  std::vector<std::string> warnings;

  std::vector<LevelObject> objects;  // the ground first, when there is one
  std::vector<LevelSpawn> spawns;
  std::vector<LevelZone> zones;
  std::vector<LevelPath> paths;
  std::vector<LevelRoadNode> roadNodes;
  bool bakeNavMesh = true;
  NavMeshBuildSettings navigation;
  // A mode's own sections, by their top-level key, as written.
  std::map<std::string, nlohmann::json> sections;

  const LevelSpawn* FindSpawn(const std::string& name) const;
  const LevelZone* FindZone(const std::string& name) const;
  const LevelPath* FindPath(const std::string& name) const;
  // A section as a DataNode whose paths read "waves[2].count" (missing when absent).
  DataNode Section(const std::string& key) const;
};

// A section a mode adds to its level files: its top-level key and, optionally, a check run
// at load; a DataError thrown by the check makes the file bad like any other bad value.
// `checkLevel` runs once the whole level is read, present section or not: what the level must
// hold for the mode to be played at all (the spawn it starts at, the zone that is its goal).
struct LevelSection {
  std::string key;
  std::function<void(const DataNode&)> check;
  std::function<void(const LevelData&)> checkLevel = nullptr;
};

// For a mode's checkLevel: the spawn or zone a level needs, a DataError at `path` else.
void RequireSpawn(const LevelData& level, const std::string& name, const std::string& path,
                  const std::string& what);
void RequireZone(const LevelData& level, const std::string& name, const std::string& path,
                 const std::string& what);

// Places and sizes in a level lie within this many metres of its origin, so no point is far
// enough to make path sampling, the nav mesh or physics run away.
inline constexpr float kMaxLevelExtent = 10000;
// All the objects a level makes (geometry and the parts of its models, spawns, zones, path
// points, road nodes) stay below this.
inline constexpr size_t kMaxLevelObjects = 100000;
// A point [x, y, z] within kMaxLevelExtent on every axis (a DataError naming the path else).
Vector3 LevelPoint(const DataNode& n);
// The same with a fallback when the node is absent.
Vector3 LevelPoint(const DataNode& n, Vector3 fallback);
// One coordinate of a level point (the parking pilot's [x, z] marks).
float LevelCoordinate(const DataNode& n);

// A number a level gives a component's field (a body's mass, a road's width, a brake zone's
// speed), within the range that field declares (`BoundField(&RoadNode::width)`). Anything
// else is a DataError naming the object, the component, the field, the value and the range.
float LevelTunable(const DataNode& n, const FieldInfo& field, const std::string& object);
float LevelTunable(const DataNode& n, const FieldInfo& field, const std::string& object,
                   float fallback);
// The same for a vector field, each axis within the range.
Vector3 LevelTunable(const DataNode& n, const FieldInfo& field, const std::string& object,
                     Vector3 fallback);

// Reads a level file. Never throws: a bad file gives the fallback (ok false, error set, one
// logged error naming the file, the JSON path and what was expected); unknown keys give
// warnings (logged) and are otherwise ignored.
LevelData LoadLevel(const std::string& file, const std::vector<LevelSection>& sections = {});
LevelData ParseLevel(const nlohmann::json& doc, const std::string& origin,
                     const std::vector<LevelSection>& sections = {});
LevelData ParseLevelText(const std::string& text, const std::string& origin,
                         const std::vector<LevelSection>& sections = {});
// The fallback: a bare ground a character can stand on.
LevelData FallbackLevel(const std::string& origin, const std::string& error);
// A level of the data folder's levels/ by its name ("sandbox"); empty unless the name is a
// plain file stem (letters, digits, "_", "-"), so no outside text picks another path.
std::string LevelFile(const std::string& name);
