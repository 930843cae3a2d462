#pragma once
// Navigation: a Recast nav mesh baked from a scene's static level geometry, Detour queries
// (nearest point, paths) and Detour's crowd, which moves every NavMeshAgent. One
// NavMeshService per runtime holds the mesh of the active scene; it is dropped when that
// scene unloads. The NavMesh facade forwards to the current runtime's service.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/runtime.h"

class NavMeshAgent;
class Scene;
struct NavMeshTileSet;

struct NavMeshHit {
  Vector3 position;
  Vector3 normal;
  float distance = 0;
  int mask = 0;  // the area bit of the polygon found
  bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
 public:
  std::vector<Vector3> corners;  // from the start to the end, the start included
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void ClearCorners() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  float length() const;
};

// The baked mesh as triangles (for the window's debug overlay).
struct NavMeshTriangulation {
  std::vector<Vector3> vertices;
  std::vector<int> indices;  // 3 a triangle
  std::vector<int> areas;    // one a triangle
};

struct NavMesh {
  static constexpr int AllAreas = -1;
  // Areas: bit i of an area mask is area i. Not Walkable geometry blocks without offering a
  // surface (building walls and roofs); areas above 15 are not supported.
  static constexpr int Walkable = 0, NotWalkable = 1, Jump = 2;
  static constexpr int kMaxAreas = 16;

  // The nearest mesh point within maxDistance of source on the given areas.
  static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
  // A path between two points on (or near) the mesh; partial when the target is unreachable.
  static bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
  // True when the straight walk from source to target is stopped by the mesh's edge; hit is
  // where (or the target, when it is not).
  static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask);
  static NavMeshTriangulation CalculateTriangulation();
  // Travel cost per metre of an area (1 by default; Jump 2).
  static void SetAreaCost(int area, float cost);
  static float GetAreaCost(int area);
  static int GetAreaFromName(const std::string& name);  // -1 when unknown
};

// Static level geometry, in world space. Triangles count from either side (level data need
// not agree on a winding).
struct NavMeshGeometry {
  // A closed box whose inside is solid: no surface in it counts (the ground under a
  // building), its top still does.
  struct Solid {
    Vector3 center, size;
    Quaternion rotation;
  };
  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // 3 indices a triangle
  std::vector<int> areas;      // one a triangle; empty: every triangle Walkable
  std::vector<Solid> solids;

  void AddTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris,
                    int area = NavMesh::Walkable);
  // A box's six faces (its top is a surface; its sides block) and its solid inside.
  void AddBox(Vector3 center, Vector3 size, Quaternion rotation = {}, int area = NavMesh::Walkable);
  // A flat rectangle facing up, centred on center (ground, pavements).
  void AddQuad(Vector3 center, Vector2 size, Quaternion rotation = {},
               int area = NavMesh::Walkable);
  void Clear();
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  bool empty() const { return triangles.empty(); }
};

struct NavMeshBuildSettings {
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45;  // degrees
  float cellSize = 0.2f;     // voxel width; finer follows walls closer and bakes slower
  float cellHeight = 0.2f;
  float minRegionArea = 2;  // m²; smaller islands are dropped
  int tileSize = 128;       // cells a tile side
  int threads = 0;          // bake workers; 0: the machine's cores, at most 8
  // A file beside the level data that keeps the bake for the next load; empty: none.
  std::string cacheFile;

  bool Validate(std::string* error) const;
};

// Installs the service in the frame, after animation and tweens (its crowd step then sees
// the frame's animated moves). Without it the service joins the frame on first use.
void InstallNavigation(Runtime& rt);

class NavMeshService : public FrameService {
 public:
  NavMeshService();
  ~NavMeshService() override;

  // After Update and routines (where destinations are set), before LateUpdate (cameras).
  void Animate(Runtime& rt) override { Tick(rt.deltaTime()); }
  // A scene that went this frame takes its mesh with it.
  void EndFrame(Runtime&) override { CheckScene(); }

  // Bakes the mesh of the active scene, replacing the one there was (a failed bake leaves
  // none, and says why in `error`, or in the log when no `error` is given). Baking the same
  // geometry and settings again reuses the last bake, or the one in settings.cacheFile (which a
  // fresh bake writes).
  bool Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
            std::string* error = nullptr);
  void Clear();
  bool hasMesh() const;
  const NavMeshBuildSettings& settings() const { return settings_; }
  int tileCount() const;
  int polygonCount() const;
  // Bakes done since start (meshes reused or read from a cache file not counted).
  int bakeCount() const { return bakes_; }

  bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask);
  bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
  bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask);
  NavMeshTriangulation CalculateTriangulation();
  // Changes whenever the mesh is baked or dropped (the overlay redraws its triangles then).
  uint64_t meshVersion() const { return meshVersion_; }
  void SetAreaCost(int area, float cost);
  float GetAreaCost(int area) const;

  // Agents: those enabled, whether on the mesh or waiting for one.
  int agentCount() const { return static_cast<int>(agents_.size()); }
  // One crowd step of game time (Animate calls it every frame).
  void Tick(float seconds);

  struct Detail;  // Detour's side (nav_mesh_detail.h)
  // For tools and benchmarks that call Detour directly; null without a mesh.
  Detail* detail() { return detail_.get(); }

 private:
  friend class NavMeshAgent;
  // Drops the mesh once the scene it was baked for is gone.
  void CheckScene();
  void DropMesh();
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  // Puts the agent on the mesh near position; off it, the agent leaves the crowd, or with
  // keepIfOff stays where it was.
  bool Place(NavMeshAgent& agent, Vector3 position, bool keepIfOff = false);
  void Unplace(NavMeshAgent& agent);
  bool RequestMove(NavMeshAgent& agent);
  int FilterFor(int areaMask);
  void GrowCrowd();
  void SyncIn(NavMeshAgent& agent);
  void Nudge(NavMeshAgent& agent, Vector3 at);
  void SyncOut(NavMeshAgent& agent, float seconds);

  Runtime* runtime_ = nullptr;
  NavMeshBuildSettings settings_;
  std::unique_ptr<Detail> detail_;
  std::shared_ptr<const NavMeshTileSet> lastBake_;  // kept across scene loads
  const Scene* bakedScene_ = nullptr;
  long long bakedSceneFrame_ = -1;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshAgent*> arrivals_;  // reused each step
  float areaCost_[NavMesh::kMaxAreas];
  int bakes_ = 0;
  uint64_t meshVersion_ = 0;
};
