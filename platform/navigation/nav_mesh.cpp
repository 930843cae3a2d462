/*
 * Turns level geometry into a Detour navigation mesh, answers point, path and ray queries on it,
 * and moves agents over it with a Detour crowd. The static NavMesh calls forward to the current
 * Runtime's NavMeshService, whose Bake fills `detail_` with the mesh, the query and, later, the
 * crowd. An enabled agent registers, and Place gives it a crowd slot when it is near the mesh.
 * Tick copies agents in, steps the crowd, copies results out and then runs arrival callbacks. The
 * query filter is shared, so each search sets its area mask first.
 */
#include "platform/navigation/nav_mesh.h"

#include <fmt/format.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_detail.h"

namespace {
// The size of the query's search node pool. A Detour search that runs out of nodes ends with a
// partial path.
constexpr int kQueryNodes = 8192;
// Sizes the polygon and corner buffers that path and ray queries share, so a longer result is cut
// off at this many polygons.
constexpr int kMaxPathPolys = 4096;
constexpr int kFirstCrowdCapacity = 64;
// Long frames are stepped in pieces so agents do not tunnel through each other.
constexpr float kMaxCrowdStep = 1.0f / 30.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();

void ToDt(Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vector3 FromDt(const float* p) { return {p[0], p[1], p[2]}; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns null without a Runtime or when it has no service yet. The facade's queries use this, so
// asking a question does not install navigation.
NavMeshService* FindNav() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindService<NavMeshService>() : nullptr;
}

// Detour's polygon flags are 16 bits wide, so the lower half of the mask is kept: -1 becomes
// 0xffff, which admits each of the 16 flags.
unsigned short IncludeFlags(int areaMask) {
  return static_cast<unsigned short>(static_cast<unsigned>(areaMask) & 0xffffu);
}

// The area bit and the surface normal of a polygon.
void DescribePoly(const dtNavMesh& mesh, dtPolyRef ref, NavMeshHit& hit) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  hit.normal = Vector3::up();
  // A reference the mesh does not know leaves the mask as it was and the normal straight up.
  if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly))) return;
  // The mask holds the area as a bit, not as a number: area 3 gives 8.
  hit.mask = 1 << poly->getArea();
  // Newell's normal of the polygon's outline.
  Vector3 n;
  // Summing over the edges handles outlines of more than three corners, and ones that are not
  // quite flat, without picking three corners to stand for the rest.
  for (int i = 0; i < poly->vertCount; ++i) {
    Vector3 a = FromDt(&tile->verts[poly->verts[i] * 3]);
    Vector3 b = FromDt(&tile->verts[poly->verts[(i + 1) % poly->vertCount] * 3]);
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  n = n.normalized();
  // The sign of the sum follows the winding of the outline, so it is turned to point up. An
  // outline without area has no direction and keeps the default.
  if (n.y < 0) n = -n;
  if (n.sqrMagnitude() > 0) hit.normal = n;
}

// A failed bake: the caller that asks for the reason reports it; otherwise it is logged.
void Fail(const std::string& message, std::string* error) {
  if (error)
    *error = message;
  else
    Debug::LogError(message);
}

// Queries start with this, so a failed one leaves infinite position and distance instead of the
// caller's earlier hit.
void Miss(NavMeshHit& hit) {
  hit = NavMeshHit{};
  hit.position = {kInf, kInf, kInf};
  hit.distance = kInf;
}
}  // namespace

// ---------------------------------------------------------------- path and geometry

float NavMeshPath::length() const {
  // Starts at the second corner, so an empty path or a single corner has length 0.
  float total = 0;
  for (size_t i = 1; i < corners.size(); ++i)
    total += Vector3::Distance(corners[i - 1], corners[i]);
  return total;
}

void NavMeshGeometry::AddTriangles(const std::vector<Vector3>& verts, const std::vector<int>& tris,
                                   int area) {
  // The incoming indices count from their own first vertex. With 8 vertices already stored, index
  // 2 becomes 10.
  const int base = static_cast<int>(vertices.size());
  if (areas.empty() && area != NavMesh::Walkable) areas.assign(triangles.size() / 3, 0);
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  for (int i : tris) triangles.push_back(base + i);
  if (!areas.empty()) areas.resize(triangles.size() / 3, area);
}

void NavMeshGeometry::AddBox(Vector3 center, Vector3 size, Quaternion rotation, int area) {
  const Vector3 h = size * 0.5f;
  std::vector<Vector3> v(8);
  for (int i = 0; i < 8; ++i)
    v[i] = center +
           rotation * Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  // Corner i has +x when bit 0 is set, +y bit 1, +z bit 2.
  AddTriangles(v, {2, 6, 7, 2, 7, 3,   // top
                   0, 1, 5, 0, 5, 4,   // bottom
                   0, 4, 6, 0, 6, 2,   // -x
                   1, 3, 7, 1, 7, 5,   // +x
                   0, 2, 3, 0, 3, 1,   // -z
                   4, 5, 7, 4, 7, 6},  // +z
               area);
  // A box is recorded as a solid besides its 12 triangles, which describe just its surface.
  // AddQuad adds triangles alone.
  solids.push_back(Solid{center, size, rotation});
}

// `size.y` is the depth along the local z axis. Both triangles wind so that their right-hand
// normal is +y before rotation, as on the top of a box; the reverse order would face down.
void NavMeshGeometry::AddQuad(Vector3 center, Vector2 size, Quaternion rotation, int area) {
  const float hx = size.x * 0.5f, hz = size.y * 0.5f;
  AddTriangles({center + rotation * Vector3{-hx, 0, -hz}, center + rotation * Vector3{hx, 0, -hz},
                center + rotation * Vector3{hx, 0, hz}, center + rotation * Vector3{-hx, 0, hz}},
               {0, 3, 2, 0, 2, 1}, area);
}

void NavMeshGeometry::Clear() {
  vertices.clear();
  triangles.clear();
  areas.clear();
  solids.clear();
}

// ---------------------------------------------------------------- facade

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
  // Without a service the result is reset as for any miss, so callers need no separate case for a
  // missing nav mesh.
  if (NavMeshService* s = FindNav()) return s->SamplePosition(source, hit, maxDistance, areaMask);
  Miss(hit);
  return false;
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
  if (NavMeshService* s = FindNav()) return s->CalculatePath(source, target, areaMask, path);
  path.ClearCorners();
  return false;
}

bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask) {
  if (NavMeshService* s = FindNav()) return s->Raycast(source, target, hit, areaMask);
  Miss(hit);
  return false;
}

NavMeshTriangulation NavMesh::CalculateTriangulation() {
  NavMeshService* s = FindNav();
  return s ? s->CalculateTriangulation() : NavMeshTriangulation{};
}

void NavMesh::SetAreaCost(int area, float cost) {
  // Uses Service, as InstallNavigation does, and not FindNav: the cost is kept in the service and
  // so can be set before any mesh is baked.
  if (Runtime* rt = Runtime::Current()) rt->Service<NavMeshService>().SetAreaCost(area, cost);
}

float NavMesh::GetAreaCost(int area) {
  if (NavMeshService* s = FindNav()) return s->GetAreaCost(area);
  // The same defaults as the service's constructor sets, so the answer does not change when the
  // service first appears.
  return area == Jump ? 2.0f : 1.0f;
}

int NavMesh::GetAreaFromName(const std::string& name) {
  if (name == "Walkable") return Walkable;
  if (name == "Not Walkable") return NotWalkable;
  if (name == "Jump") return Jump;
  return -1;
}

// ---------------------------------------------------------------- service

void InstallNavigation(Runtime& rt) { rt.Service<NavMeshService>(); }

NavMeshService::NavMeshService() : runtime_(Runtime::Current()) {
  for (float& c : areaCost_) c = 1;
  areaCost_[NavMesh::Jump] = 2;
}

// Agents may outlive the service. Clearing their `service_` keeps their own destructor and
// OnDisable from calling into it afterwards.
NavMeshService::~NavMeshService() {
  Clear();
  for (NavMeshAgent* a : agents_) {
    a->service_ = nullptr;
    a->listIndex_ = -1;
  }
}

bool NavMeshService::hasMesh() const { return detail_ != nullptr; }

int NavMeshService::tileCount() const {
  if (!detail_) return 0;
  int n = 0;
  for (const auto& t : detail_->tiles->tiles) n += t.polys > 0 ? 1 : 0;
  return n;
}

int NavMeshService::polygonCount() const {
  if (!detail_) return 0;
  int n = 0;
  for (const auto& t : detail_->tiles->tiles) n += t.polys;
  return n;
}

// A mesh belongs to the scene it was baked in. Comparing the load frame as well as the address
// catches the same scene object being loaded again. Queries, Register, Warp and Tick call this
// first so they never work on a mesh left from an earlier scene.
void NavMeshService::CheckScene() {
  if (!detail_ || !runtime_) return;
  if (&runtime_->activeScene() != bakedScene_ || runtime_->sceneLoadedFrame() != bakedSceneFrame_)
    Clear();
}

// Drops the destinations along with the mesh, since they were places in the old scene. Bake uses
// DropMesh alone, which keeps them.
void NavMeshService::Clear() {
  for (NavMeshAgent* a : agents_) {
    a->hasDestination_ = false;
    a->arrived_ = false;
  }
  DropMesh();
}

void NavMeshService::DropMesh() {
  // The slots are just forgotten, not removed one by one, because the crowd is destroyed with
  // `detail_` below.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  if (detail_) ++meshVersion_;
  detail_.reset();
  bakedScene_ = nullptr;
}

// The current mesh is dropped before anything else, so after a failed bake the service has no mesh
// at all. A failure is told through `error` when given, otherwise logged.
bool NavMeshService::Bake(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                          std::string* error) {
  // Agents keep where they were going: on the new mesh they set out again.
  DropMesh();
  std::string message;
  const uint64_t key = NavMeshBakeKey(geometry, settings);
  std::shared_ptr<const NavMeshTileSet> tiles;
  // Tiles come from the cheapest source that fits: the last bake in memory, then the cache file,
  // then a new build. The key covers geometry and settings, so a change to either misses the
  // first.
  if (lastBake_ && lastBake_->key == key) {
    tiles = lastBake_;
  } else {
    auto built = std::make_shared<NavMeshTileSet>();
    std::string why;
    if (!settings.cacheFile.empty() && LoadNavMeshCache(settings.cacheFile, key, *built, &why)) {
      tiles = built;
    } else {
      // A load that fails without giving a reason passes silently and simply leads to a build.
      if (!why.empty())
        Debug::LogWarning(fmt::format("navigation mesh cache {0} {1}; baking the level again",
                                      settings.cacheFile, why));
      if (!BuildNavMeshTiles(geometry, settings, *built, &message)) {
        Fail(message, error);
        return false;
      }
      // The key must be set before the save, which is handed nothing but the tile set, and before
      // the set becomes `lastBake_`, where the next bake compares it.
      built->key = key;
      ++bakes_;
      // A failed save costs only a new build later, so it warns and the bake goes on.
      if (!settings.cacheFile.empty() && !SaveNavMeshCache(settings.cacheFile, *built, &why))
        Debug::LogWarning("navigation mesh cache: " + why);
      tiles = built;
    }
    lastBake_ = tiles;
  }

  auto d = std::make_unique<Detail>();
  d->tiles = tiles;
  d->mesh.reset(dtAllocNavMesh());
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  dtVcopy(params.orig, tiles->origin);
  params.tileWidth = params.tileHeight = tiles->tileWorldSize;
  // Detour packs tile and polygon numbers into bit fields of a reference, so both limits are
  // rounded up to powers of two. For example, 9 tiles become 16 and 300 polygons become 512, which
  // need 4 + 9 = 13 bits.
  params.maxTiles = static_cast<int>(dtNextPow2(static_cast<unsigned>(tiles->tiles.size())));
  params.maxPolys = static_cast<int>(dtNextPow2(static_cast<unsigned>(tiles->maxPolysPerTile)));
  const unsigned bits = dtIlog2(static_cast<unsigned>(params.maxTiles)) +
                        dtIlog2(static_cast<unsigned>(params.maxPolys));
  // Detour's 32-bit references keep at least 10 bits for reuse counts.
  if (bits > 22) {
    message = fmt::format(
        "navigation mesh bake: {0} tiles of up to {1} polygons is more than the mesh can address; "
        "raise cellSize or lower tileSize",
        tiles->tiles.size(), tiles->maxPolysPerTile);
  } else if (!d->mesh || dtStatusFailed(d->mesh->init(&params))) {
    message = "navigation mesh bake: out of memory for the mesh";
  } else {
    for (const auto& t : tiles->tiles) {
      // A tile without data has nothing to walk on and is not added, though it was counted in the
      // tile limit.
      if (t.data.empty()) continue;
      // Detour writes links into tile data: each mesh gets its own copy and frees it.
      auto* copy = static_cast<unsigned char*>(dtAlloc(t.data.size(), DT_ALLOC_PERM));
      if (!copy) {
        message = "navigation mesh bake: out of memory for a tile";
        break;
      }
      std::memcpy(copy, t.data.data(), t.data.size());
      // With DT_TILE_FREE_DATA the mesh owns the copy once the tile is added. When the call fails,
      // ownership stays here, hence the dtFree below.
      if (dtStatusFailed(d->mesh->addTile(copy, static_cast<int>(t.data.size()), DT_TILE_FREE_DATA,
                                          0, nullptr))) {
        dtFree(copy);
        message = "navigation mesh bake: Detour refused a tile";
        break;
      }
    }
  }
  // An empty message means all went well so far; the steps above record a failure in it instead of
  // returning.
  if (message.empty()) {
    d->query.reset(dtAllocNavMeshQuery());
    if (!d->query || dtStatusFailed(d->query->init(d->mesh.get(), kQueryNodes)))
      message = "navigation mesh bake: out of memory for queries";
  }
  if (!message.empty()) {
    Fail(message, error);
    return false;
  }
  // The buffers are sized once and reused by the queries. A straight path needs three floats per
  // corner.
  d->polys.resize(kMaxPathPolys);
  d->straight.resize(kMaxPathPolys * 3);
  d->straightFlags.resize(kMaxPathPolys);
  // A new filter knows nothing of costs set earlier, so they are copied in from the service, which
  // keeps them across bakes.
  for (int a = 0; a < NavMesh::kMaxAreas; ++a) d->filter.setAreaCost(a, areaCost_[a]);

  // The new mesh takes effect from here on. The failure paths above leave `detail_` null, so a
  // half-built mesh is never visible to queries.
  settings_ = settings;
  detail_ = std::move(d);
  ++meshVersion_;
  if (runtime_) {
    bakedScene_ = &runtime_->activeScene();
    bakedSceneFrame_ = runtime_->sceneLoadedFrame();
  }
  // Agents already about (persistent ones, or a re-bake) join the new mesh where they are.
  for (NavMeshAgent* a : agents_) Place(*a, a->transform().position());
  if (error) error->clear();
  return true;
}

void NavMeshService::SetAreaCost(int area, float cost) {
  // A bad area number or a cost that is NaN or infinite is ignored. A finite cost below 1, such as
  // 0.5, is raised to 1.
  if (area < 0 || area >= NavMesh::kMaxAreas || !std::isfinite(cost)) return;
  // Detour's A* needs costs of at least one per metre to stay admissible.
  areaCost_[area] = std::max(1.0f, cost);
  if (!detail_) return;
  detail_->filter.setAreaCost(area, areaCost_[area]);
  // The crowd's filters are separate from the query's and must be updated too, or agents would go
  // on planning with the old cost.
  if (detail_->crowd)
    for (int f = 0; f < detail_->filtersUsed; ++f)
      detail_->crowd->getEditableFilter(f)->setAreaCost(area, areaCost_[area]);
}

float NavMeshService::GetAreaCost(int area) const {
  return area >= 0 && area < NavMesh::kMaxAreas ? areaCost_[area] : 1.0f;
}

// ---------------------------------------------------------------- queries

namespace {
// The nearest polygon within maxDistance. Growing boxes keep the common case (a point on or
// just off the mesh) to a handful of polygons even when maxDistance is large.
bool Nearest(const NavMeshService::Detail& d, Vector3 source, float maxDistance, dtPolyRef& ref,
             Vector3& point) {
  // Written as a negated comparison so that NaN is refused along with negative distances. Infinity
  // passes and is cut down below.
  if (!Finite(source) || !(maxDistance >= 0)) return false;
  // No farther than the far side of the mesh (Detour's tile lookups need finite boxes).
  const Vector3 lo = FromDt(d.tiles->bmin), hi = FromDt(d.tiles->bmax);
  // The distance to the centre plus half the diagonal reaches past every point of the bounds. From
  // the centre of a flat 100 by 100 mesh that is 0 + 70.7 + 1, so an infinite limit becomes about
  // 71.7.
  maxDistance = std::min(maxDistance, Vector3::Distance(source, (lo + hi) * 0.5f) +
                                          Vector3::Distance(lo, hi) * 0.5f + 1.0f);
  const dtNavMeshQuery& query = *d.query;
  const dtQueryFilter& filter = d.filter;
  float center[3], extents[3], nearest[3];
  ToDt(source, center);
  // The box grows from 1 to 4, 16, 64 and so on, and the last try uses the limit itself.
  float reach = std::min(maxDistance, 1.0f);
  for (;;) {
    extents[0] = extents[1] = extents[2] = reach;
    dtPolyRef found = 0;
    if (dtStatusFailed(query.findNearestPoly(center, extents, &filter, &found, nearest)))
      return false;
    if (found) {
      // This `d` is a distance and hides the Detail parameter of the same name until the block
      // ends.
      float d = Vector3::Distance(FromDt(nearest), source);
      // A box of `reach` holds every point within `reach`; a farther find may have missed a
      // nearer polygon outside the box: look once more with the box that holds it.
      if (d > reach && reach < maxDistance) {
        // With a reach of 1, a polygon 1.5 away near the box's corner can be found while one 1.2
        // away straight to the side lies outside. The second search uses 1.5 and finds both.
        extents[0] = extents[1] = extents[2] = std::min(d, maxDistance);
        dtPolyRef again = 0;
        float other[3];
        // The first find stands if the second search fails or brings nothing nearer.
        if (dtStatusSucceed(query.findNearestPoly(center, extents, &filter, &again, other)) &&
            again && Vector3::Distance(FromDt(other), source) < d) {
          found = again;
          dtVcopy(nearest, other);
          d = Vector3::Distance(FromDt(other), source);
        }
      }
      // A box reaches farther at its corners than along its axes, so a find can still lie beyond
      // the limit.
      if (d > maxDistance) return false;
      ref = found;
      point = FromDt(nearest);
      return true;
    }
    if (reach >= maxDistance) return false;
    reach = std::min(reach * 4, maxDistance);
  }
}
}  // namespace

// Miss runs before the first early return, so `hit` holds an answer on every way out. The mask
// limits which polygons count as near.
bool NavMeshService::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance,
                                    int areaMask) {
  CheckScene();
  Miss(hit);
  if (!detail_) return false;
  detail_->filter.setIncludeFlags(IncludeFlags(areaMask));
  dtPolyRef ref = 0;
  Vector3 point;
  if (!Nearest(*detail_, source, maxDistance, ref, point)) return false;
  hit.position = point;
  hit.distance = Vector3::Distance(point, source);
  hit.hit = true;
  DescribePoly(*detail_->mesh, ref, hit);
  return true;
}

bool NavMeshService::CalculatePath(Vector3 source, Vector3 target, int areaMask,
                                   NavMeshPath& path) {
  CheckScene();
  path.ClearCorners();
  if (!detail_) return false;
  Detail& d = *detail_;
  d.filter.setIncludeFlags(IncludeFlags(areaMask));
  // Both ends must be on the mesh or within an agent's reach of it.
  const float reach = std::max(settings_.agentHeight, settings_.agentRadius * 4);
  dtPolyRef startRef = 0, endRef = 0;
  Vector3 start, end;
  if (!Nearest(d, source, reach, startRef, start) || !Nearest(d, target, reach, endRef, end))
    return false;
  float s[3], e[3];
  ToDt(start, s);
  ToDt(end, e);
  int count = 0;
  // Finds the chain of polygons from start to end. When the end cannot be reached, Detour still
  // succeeds, with a chain that leads as near to it as the search came.
  const dtStatus status =
      d.query->findPath(startRef, endRef, s, e, &d.filter, d.polys.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return false;
  // A chain that stops in another polygon than the target's did not get there.
  const bool partial = d.polys[static_cast<size_t>(count - 1)] != endRef;
  if (partial) {
    // Walk as far as the path reaches: the nearest point of its last polygon.
    float closest[3];
    if (dtStatusSucceed(d.query->closestPointOnPoly(d.polys[static_cast<size_t>(count - 1)], e,
                                                    closest, nullptr)))
      dtVcopy(e, closest);
  }
  int corners = 0;
  // Pulls the path taut through the polygon chain. What remains is the start, the corners where it
  // must turn, and the end.
  if (dtStatusFailed(d.query->findStraightPath(s, e, d.polys.data(), count, d.straight.data(),
                                               d.straightFlags.data(), nullptr, &corners,
                                               kMaxPathPolys)) ||
      corners == 0)
    return false;
  path.corners.resize(static_cast<size_t>(corners));
  for (int i = 0; i < corners; ++i)
    path.corners[static_cast<size_t>(i)] = FromDt(&d.straight[i * 3]);
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// Returns true when something blocks the way. False means either a clear way or no usable answer;
// the position is infinite in the second case, which tells them apart.
bool NavMeshService::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask) {
  CheckScene();
  Miss(hit);
  if (!detail_) return false;
  Detail& d = *detail_;
  d.filter.setIncludeFlags(IncludeFlags(areaMask));
  const float reach = std::max(settings_.agentHeight, settings_.agentRadius * 4);
  dtPolyRef startRef = 0;
  Vector3 start;
  // The start is moved onto the mesh but the target is not, so it just needs to be finite.
  if (!Finite(target) || !Nearest(d, source, reach, startRef, start)) return false;
  float s[3], e[3], normal[3] = {0, 0, 0}, t = 0;
  ToDt(start, s);
  ToDt(target, e);
  int count = 0;
  if (dtStatusFailed(d.query->raycast(startRef, s, e, &d.filter, &t, normal, d.polys.data(), &count,
                                      kMaxPathPolys)))
    return false;
  // Detour leaves `t` at a huge value when the ray reaches its end; up to 1 it is the fraction
  // travelled. A `t` of 0.25 on an 8 m ray puts the hit 2 m along.
  const bool blocked = t <= 1.0f;
  Vector3 end = blocked ? Vector3::Lerp(start, target, t) : target;
  hit.hit = blocked;
  hit.position = end;
  hit.distance = Vector3::Distance(start, end);
  hit.normal = blocked ? FromDt(normal) : Vector3::zero();
  if (count > 0) {
    NavMeshHit poly;
    // The last polygon visited is the one the ray ended in; its area becomes the mask.
    DescribePoly(*d.mesh, d.polys[static_cast<size_t>(count - 1)], poly);
    hit.mask = poly.mask;
    // Heights along the way: the end sits on the mesh.
    float h = 0;
    float at[3];
    ToDt(end, at);
    if (dtStatusSucceed(d.query->getPolyHeight(d.polys[static_cast<size_t>(count - 1)], at, &h)))
      hit.position.y = h;
  }
  return blocked;
}

// Corners are not shared between polygons: each one adds its own vertices. `areas` has one entry
// per triangle, so `indices` is three times as long.
NavMeshTriangulation NavMeshService::CalculateTriangulation() {
  CheckScene();
  NavMeshTriangulation out;
  if (!detail_) return out;
  const dtNavMesh& mesh = *detail_->mesh;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    // The mesh has room for more tiles than it may hold, and an unused slot has no header.
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Off-mesh links are polygons too in Detour, but have no surface to draw.
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const dtPolyDetail& pd = tile->detailMeshes[p];
      const int base = static_cast<int>(out.vertices.size());
      for (int v = 0; v < poly.vertCount; ++v)
        out.vertices.push_back(FromDt(&tile->verts[poly.verts[v] * 3]));
      for (int v = 0; v < pd.vertCount; ++v)
        out.vertices.push_back(FromDt(&tile->detailVerts[(pd.vertBase + v) * 3]));
      for (int t = 0; t < pd.triCount; ++t) {
        // Each detail triangle takes four bytes: three corners and one of edge flags. For a
        // polygon of 4 vertices, corner 5 is the second of its extra vertices.
        const unsigned char* tri = &tile->detailTris[(pd.triBase + t) * 4];
        // Detail triangle corners index the polygon's own vertices first, then its extras.
        for (int c = 0; c < 3; ++c) out.indices.push_back(base + tri[c]);
        out.areas.push_back(poly.getArea());
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------- the crowd

namespace {
constexpr float kArriveSlack = 0.05f;  // Detour eases into the goal; this close is there
constexpr float kNudge = 1.0f;         // a move by others up to this far is a push, not a warp

// Agent fields can be set freely from outside, and one NaN would spread to positions inside the
// crowd. Such a value is replaced by the fallback; finite ones are clamped.
float Sane(float v, float fallback, float lo, float hi) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Rebuilt from the agent's fields for each tick and each placement. `filter` must be a slot from
// FilterFor on the same crowd.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, int filter) {
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = Sane(a.radius, 0.5f, 0.0f, 50.0f);
  p.height = Sane(a.height, 2.0f, 0.01f, 100.0f);
  p.maxAcceleration = Sane(a.acceleration, 8.0f, 0.0f, 1000.0f);
  // Stopping sets the top speed to zero and leaves the target alone, so the agent walks on along
  // its path when released.
  p.maxSpeed = a.isStopped ? 0.0f : Sane(a.speed, 3.5f, 0.0f, 1000.0f);
  // The ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 and for path
  // shortcuts within 15.
  p.collisionQueryRange = std::max(p.radius * 12, 1.0f);
  p.pathOptimizationRange = std::max(p.radius * 30, 5.0f);
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_SEPARATION;
  if (a.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // The quality number less one picks one of the sampling sets GrowCrowd installs; "none" is
    // handled by leaving the avoidance flag off.
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(static_cast<int>(a.obstacleAvoidanceType) - 1);
  }
  p.queryFilterType = static_cast<unsigned char>(filter);
  p.userData = const_cast<NavMeshAgent*>(&a);
  return p;
}

bool Pending(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Along the agent's corners; `exact` when they reach the path's end.
float CornerDistance(const dtCrowdAgent& ag, bool& exact) {
  float total = 0;
  const float* from = ag.npos;
  for (int i = 0; i < ag.ncorners; ++i) {
    total += dtVdist(from, &ag.cornerVerts[i * 3]);
    from = &ag.cornerVerts[i * 3];
  }
  // The crowd keeps only the next few corners. If the last is not the path's end, the rest is
  // taken as a straight line to the target, so the sum may be too short. Corners 3 and 4 apart
  // with the target 10 beyond give 17, not exact.
  exact = ag.ncorners == 0 || (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!exact) total += dtVdist(from, ag.corridor.getTarget());
  return total;
}

// Detour clips an unreachable target into the path's last polygon and keeps asking for the
// one it could not reach.
bool PartialPath(const dtCrowdAgent& ag) {
  return ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
         (ag.partial || ag.corridor.getLastPoly() != ag.targetRef);
}

// The result lies from -180 up to but not including 180: 350 becomes -10. fmod keeps the sign of
// its input, so a negative remainder is lifted by a full turn, as when -190 becomes 170.
float WrapDegrees(float d) {
  d = std::fmod(d + 180.0f, 360.0f);
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}
}  // namespace

// Agents with the same area mask share one crowd filter. Needs a crowd to exist. A slot stays
// taken until the mesh is dropped, even when no agent uses its mask any more.
int NavMeshService::FilterFor(int areaMask) {
  Detail& d = *detail_;
  for (int i = 0; i < d.filtersUsed; ++i)
    if (d.filterMasks[i] == areaMask) return i;
  if (d.filtersUsed == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    if (!d.filterWarned)
      Debug::LogWarning(
          fmt::format("NavMeshAgent: more than {0} different area masks; area mask "
                      "{1} walks on all areas",
                      DT_CROWD_MAX_QUERY_FILTER_TYPE, areaMask));
    d.filterWarned = true;
    // GrowCrowd puts the mask for all areas in slot 0, which makes it the fallback.
    return 0;
  }
  const int slot = d.filtersUsed++;
  d.filterMasks[slot] = areaMask;
  dtQueryFilter* f = d.crowd->getEditableFilter(slot);
  f->setIncludeFlags(IncludeFlags(areaMask));
  for (int a = 0; a < NavMesh::kMaxAreas; ++a) f->setAreaCost(a, areaCost_[a]);
  return slot;
}

void NavMeshService::GrowCrowd() {
  Detail& d = *detail_;
  // A Detour crowd has a fixed size, so growing means building a new one of twice the capacity, 64
  // then 128, and moving the agents across.
  const int capacity = d.crowd ? d.crowdCapacity * 2 : kFirstCrowdCapacity;
  std::unique_ptr<dtCrowd, Detail::FreeCrowd> crowd(dtAllocCrowd());
  // The old crowd is still in place here, so a failure leaves its agents walking as before.
  if (!crowd || !crowd->init(capacity, std::max(1.0f, settings_.agentRadius * 2), d.mesh.get())) {
    Debug::LogError("NavMeshAgent: out of memory for the crowd");
    return;
  }
  // Avoidance qualities, from few velocity samples to many.
  const unsigned char shapes[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  for (int q = 0; q < 4; ++q) {
    dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
    p.velBias = 0.5f;
    p.adaptiveDivs = shapes[q][0];
    p.adaptiveRings = shapes[q][1];
    p.adaptiveDepth = shapes[q][2];
    crowd->setObstacleAvoidanceParams(q, &p);
  }
  // The old crowd is held until the function returns, because positions are read from it below.
  std::unique_ptr<dtCrowd, Detail::FreeCrowd> old = std::move(d.crowd);
  d.crowd = std::move(crowd);
  d.crowdCapacity = capacity;
  // All areas held slot 0 before as well, so each mask comes back to the slot it had, and the
  // array can be read while FilterFor rewrites it.
  const int used = d.filtersUsed;
  d.filtersUsed = 0;
  FilterFor(NavMesh::AllAreas);
  for (int i = 0; i < used; ++i) FilterFor(d.filterMasks[i]);
  // Agents move over where they stand, and set out again for where they were going.
  d.placed = 0;
  for (NavMeshAgent* a : agents_) {
    // Agents waiting off the mesh have no slot to carry over. The first crowd has no predecessor,
    // so nobody is moved.
    if (a->crowdIndex_ < 0 || !old) continue;
    const dtCrowdAgent* ag = old->getAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    if (!ag) continue;
    const dtCrowdAgentParams params = ParamsOf(*a, FilterFor(a->areaMask));
    a->crowdIndex_ = d.crowd->addAgent(ag->npos, &params);
    if (a->crowdIndex_ < 0) continue;
    ++d.placed;
    if (a->hasDestination_ && !a->arrived_) RequestMove(*a);
  }
}

void NavMeshService::Register(NavMeshAgent& agent) {
  // A non-negative `listIndex_` means the agent is already listed, so a second call changes
  // nothing.
  if (agent.listIndex_ >= 0) return;
  agent.service_ = this;
  agent.listIndex_ = static_cast<int>(agents_.size());
  agents_.push_back(&agent);
  // Checked before placing, so that an agent of a new scene does not land on the old scene's mesh.
  CheckScene();
  Place(agent, agent.transform().position());
}

void NavMeshService::Unregister(NavMeshAgent& agent) {
  if (agent.listIndex_ < 0) return;
  Unplace(agent);
  const int i = agent.listIndex_;
  // The last agent fills the gap, which avoids shifting the list but changes its order.
  // `listIndex_` is cleared afterwards because the removed agent may itself be the last and be
  // written here.
  agents_[static_cast<size_t>(i)] = agents_.back();
  agents_[static_cast<size_t>(i)]->listIndex_ = i;
  agents_.pop_back();
  agent.listIndex_ = -1;
  agent.hasDestination_ = false;
  agent.arrived_ = false;
}

// Puts the agent in the crowd at the mesh point nearest to `position`. With `keepIfOff`, used by
// Warp, a spot off the mesh changes nothing; otherwise the agent loses its slot and waits.
bool NavMeshService::Place(NavMeshAgent& agent, Vector3 position, bool keepIfOff) {
  if (!detail_) {
    if (keepIfOff) return false;
    Unplace(agent);
    // Remembers where the attempt was made. SyncIn tries again only after the transform has moved
    // from there.
    agent.placedAt_ = position;
    return false;
  }
  Detail& d = *detail_;
  d.filter.setIncludeFlags(IncludeFlags(agent.areaMask));
  dtPolyRef ref = 0;
  Vector3 point;
  const float reach = std::max(2.0f, std::isfinite(agent.height) ? agent.height : 2.0f);
  // The transform sits `baseOffset` above the mesh point, so the offset is taken off before
  // searching and added back when the position is written.
  if (!Nearest(d, position - Vector3{0, agent.baseOffset, 0}, reach, ref, point)) {
    if (keepIfOff) return false;
    Unplace(agent);
    agent.placedAt_ = position;
    // Warns once, then stays quiet until the agent has been placed again.
    if (!agent.warnedOffMesh_)
      Debug::LogWarning("Failed to create agent because it is not close enough to the NavMesh");
    agent.warnedOffMesh_ = true;
    return false;
  }
  // Frees the agent's present slot first, so moving an agent within a full crowd does not make it
  // grow.
  Unplace(agent);
  if (!d.crowd || d.placed >= d.crowdCapacity) GrowCrowd();
  if (!d.crowd) return false;
  float p[3];
  ToDt(point, p);
  // FilterFor works on the crowd, so this has to come after GrowCrowd may have made or replaced
  // it.
  const dtCrowdAgentParams params = ParamsOf(agent, FilterFor(agent.areaMask));
  agent.crowdIndex_ = d.crowd->addAgent(p, &params);
  if (agent.crowdIndex_ < 0) return false;
  ++d.placed;
  agent.warnedOffMesh_ = false;
  if (agent.updatePosition) agent.transform().SetPosition(point + Vector3{0, agent.baseOffset, 0});
  // Read back from the transform, so the next SyncIn sees no movement and does not take this snap
  // for a push.
  agent.placedAt_ = agent.transform().position();
  // A destination set while the agent had no slot, or kept over a new bake, is asked for here.
  if (agent.hasDestination_ && !agent.arrived_) RequestMove(agent);
  return true;
}

// Harmless to repeat. The destination is kept, so a later Place can resume it.
void NavMeshService::Unplace(NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0) return;
  if (detail_ && detail_->crowd) {
    detail_->crowd->removeAgent(agent.crowdIndex_);
    --detail_->placed;
  }
  agent.crowdIndex_ = -1;
}

bool NavMeshService::RequestMove(NavMeshAgent& agent) {
  if (!detail_ || !detail_->crowd || agent.crowdIndex_ < 0) return false;
  Detail& d = *detail_;
  d.filter.setIncludeFlags(IncludeFlags(agent.areaMask));
  // A destination off the mesh is the nearest mesh point, however far.
  dtPolyRef ref = 0;
  Vector3 point;
  // With an infinite distance this fails only if the destination is not finite or no polygon fits
  // the area mask. The destination is then given up.
  if (!Nearest(d, agent.destination_, kInf, ref, point)) {
    agent.hasDestination_ = false;
    return false;
  }
  float p[3];
  ToDt(point, p);
  if (!d.crowd->requestMoveTarget(agent.crowdIndex_, ref, p)) {
    agent.hasDestination_ = false;
    return false;
  }
  // The mesh point replaces the requested one, so after arrival the remaining distance is measured
  // to a place the agent can stand on.
  agent.destination_ = point;
  agent.arrived_ = false;
  return true;
}

void NavMeshService::SyncIn(NavMeshAgent& agent) {
  const Vector3 at = agent.transform().position();
  const float moved = (at - agent.placedAt_).sqrMagnitude();
  // `moved` is a squared distance: 1e-6 ignores shifts below 1 mm. An agent in the crowd with
  // `updatePosition` off is not pulled along, since its transform is then driven by others.
  if ((agent.updatePosition || agent.crowdIndex_ < 0) && moved > 1e-6f) {
    // Nudged by someone else (a push, a script): it slides there along the mesh and walks
    // on, path and speed kept. Placed or teleported farther: it joins from there.
    if (agent.crowdIndex_ >= 0 && moved < kNudge * kNudge)
      Nudge(agent, at);
    else
      Place(agent, at);
  }
  // Place may have taken the slot away, or found none for an agent that was waiting.
  if (agent.crowdIndex_ < 0) return;
  // Sent every tick, which is how plain field changes to speed, radius or mask take effect without
  // setters.
  const dtCrowdAgentParams params = ParamsOf(agent, FilterFor(agent.areaMask));
  detail_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
}

void NavMeshService::Nudge(NavMeshAgent& agent, Vector3 at) {
  dtCrowdAgent* ag = detail_->crowd->getEditableAgent(agent.crowdIndex_);
  float p[3];
  ToDt(at - Vector3{0, agent.baseOffset, 0}, p);
  // movePosition slides the start of the path over the mesh surface and keeps the rest of it. If
  // the agent is not walking or the move fails, it is placed anew instead.
  if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING ||
      !ag->corridor.movePosition(p, detail_->query.get(),
                                 detail_->crowd->getFilter(ag->params.queryFilterType))) {
    Place(agent, at);
    return;
  }
  // The move may have been stopped at an edge, so the agent's position is taken from the corridor
  // and not from `p`.
  dtVcopy(ag->npos, ag->corridor.getPos());
  agent.placedAt_ = at;
}

void NavMeshService::SyncOut(NavMeshAgent& agent, float seconds) {
  const dtCrowdAgent* ag = detail_->crowd->getAgent(agent.crowdIndex_);
  if (!ag || !ag->active) return;
  Transform& t = agent.transform();
  if (agent.updatePosition) {
    t.SetPosition(FromDt(ag->npos) + Vector3{0, agent.baseOffset, 0});
    agent.placedAt_ = t.position();
  }
  if (agent.updateRotation) {
    const Vector3 v{ag->vel[0], 0, ag->vel[2]};
    // Below 0.01 m/s the direction is mostly noise, so the agent keeps its heading.
    if (v.sqrMagnitude() > 1e-4f) {
      const Vector3 f = t.forward();
      // With x first, a yaw of 0 looks along +z and 90 along +x, matching the Euler yaw written
      // below.
      const float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
      const float want = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
      const float turn = std::max(0.0f, agent.angularSpeed) * seconds;
      // Wrapping picks the shorter way round: from 170 to -170 the difference of -340 becomes 20.
      // At 120 degrees a second and 0.05 s, 6 of those are turned.
      const float delta = std::clamp(WrapDegrees(want - yaw), -turn, turn);
      t.SetRotation(Quaternion::Euler(0, yaw + delta, 0));
    }
  }
  // The path must be valid first: CornerDistance reports 0 and exact when there are no corners, so
  // an agent still waiting for its path could pass for arrived.
  if (agent.hasDestination_ && !agent.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
    bool exact = false;
    const float left = CornerDistance(*ag, exact);
    // There, or as near as it gets: an end on the mesh's rim may stay a hair out of reach.
    const float speed2 = ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2];
    // Arrives within the stopping distance, or at least 0.05. The second way is for an agent
    // slower than 0.1 m/s that is within its own radius of the end.
    if (exact && (left <= std::max(agent.stoppingDistance, kArriveSlack) ||
                  (left <= ag->params.radius && speed2 < 0.01f))) {
      agent.arrived_ = true;
      // Has to be read before the reset below, which clears the target state PartialPath looks at.
      agent.arrivedPartial_ = PartialPath(*ag);
      // Brakes at its acceleration from here.
      detail_->crowd->resetMoveTarget(agent.crowdIndex_);
      arrivals_.push_back(&agent);
    }
  }
}

void NavMeshService::Tick(float seconds) {
  CheckScene();
  // The negated test also stops on a NaN time, and a zero step would divide nothing into the
  // crowd.
  if (!detail_ || !(seconds > 0)) return;
  // Index loop: Place may grow the crowd, never the list. Agents waiting off the mesh are
  // seen here too, before there is a crowd.
  for (size_t i = 0; i < agents_.size(); ++i) SyncIn(*agents_[i]);
  if (!detail_->crowd) return;
  // Rounded up so that no step exceeds the limit: 0.05 s gives 2 steps of 0.025.
  const int steps = std::max(1, static_cast<int>(std::ceil(seconds / kMaxCrowdStep)));
  for (int s = 0; s < steps; ++s)
    detail_->crowd->update(seconds / static_cast<float>(steps), nullptr);
  arrivals_.clear();
  for (NavMeshAgent* a : agents_)
    if (a->crowdIndex_ >= 0) SyncOut(*a, seconds);
  // Callbacks last: they may disable, destroy or redirect agents.
  for (NavMeshAgent* a : arrivals_) {
    // An earlier callback may have disabled this agent or sent it elsewhere, so its state is read
    // again before calling.
    if (a->listIndex_ < 0 || !a->arrived_ || !a->onArrived || !runtime_) continue;
    runtime_->Guard("NavMeshAgent arrival", [&] { a->onArrived(*a); });
  }
}

// ---------------------------------------------------------------- the agent

void NavMeshAgent::Bind(MethodTable<NavMeshAgent>& m) {
  m.Add("ResetPath", &NavMeshAgent::ResetPath);
  m.Field("speed", &NavMeshAgent::speed);
  m.Field("angularSpeed", &NavMeshAgent::angularSpeed);
  m.Field("acceleration", &NavMeshAgent::acceleration);
  m.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  m.Field("radius", &NavMeshAgent::radius);
  m.Field("height", &NavMeshAgent::height);
  m.Field("baseOffset", &NavMeshAgent::baseOffset);
  m.Field("areaMask", &NavMeshAgent::areaMask);
  m.Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType);
  m.Field("updatePosition", &NavMeshAgent::updatePosition);
  m.Field("updateRotation", &NavMeshAgent::updateRotation);
  m.Field("isStopped", &NavMeshAgent::isStopped);
}

// `service_` is null when the service was destroyed first; its destructor sees to that.
NavMeshAgent::~NavMeshAgent() {
  if (service_) service_->Unregister(*this);
}

void NavMeshAgent::OnEnable() { runtime().Service<NavMeshService>().Register(*this); }

// Leaving the service also clears the destination, so it must be set again after the agent is
// enabled.
void NavMeshAgent::OnDisable() {
  if (service_) service_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  destination_ = target;
  arrived_ = false;
  hasDestination_ = std::isfinite(target.x) && std::isfinite(target.y) && std::isfinite(target.z);
  if (!hasDestination_) return false;
  // The call reports false for an agent without a slot, but the destination is already stored and
  // Place asks for it once the agent gets on the mesh.
  if (!service_ || crowdIndex_ < 0) {
    if (!warnedOffMesh_)
      Debug::LogWarning(
          "\"SetDestination\" can only be called on an active agent that has been placed on a "
          "NavMesh.");
    warnedOffMesh_ = true;
    return false;
  }
  return service_->RequestMove(*this);
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  // Just the crowd's target is dropped; the agent keeps its slot and slows down where it is.
  if (service_ && crowdIndex_ >= 0 && service_->detail_ && service_->detail_->crowd)
    service_->detail_->crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(Vector3 position) {
  if (!service_) return false;
  // Drops a mesh from an earlier scene first, so the warp cannot succeed on it. A destination
  // still open is requested again from the new place.
  service_->CheckScene();
  return service_->Place(*this, position, true);
}

bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path) const {
  if (!service_) {
    path.ClearCorners();
    return false;
  }
  // Starts from the agent's point on the mesh, not from its transform, which may be offset or
  // driven by others.
  return service_->CalculatePath(nextPosition(), target, areaMask, path);
}

// The one gate to crowd data for the getters below. Null means disabled, off the mesh or without a
// crowd, and each getter then gives its own neutral answer.
const dtCrowdAgent* NavMeshAgent::crowdAgent() const {
  if (!service_ || crowdIndex_ < 0 || !service_->detail_ || !service_->detail_->crowd)
    return nullptr;
  const dtCrowdAgent* ag = service_->detail_->crowd->getAgent(crowdIndex_);
  return ag && ag->active ? ag : nullptr;
}

bool NavMeshAgent::hasPath() const {
  const dtCrowdAgent* ag = crowdAgent();
  // Arrival resets the crowd's target, so `arrived_` stands in for a valid one and the agent still
  // counts as having its path.
  return ag && hasDestination_ && (arrived_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID);
}

bool NavMeshAgent::pathPending() const {
  const dtCrowdAgent* ag = crowdAgent();
  return ag && hasDestination_ && !arrived_ && Pending(*ag);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  const dtCrowdAgent* ag = crowdAgent();
  if (!ag || !hasDestination_ || ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
    return NavMeshPathStatus::PathInvalid;
  // After arrival the saved flag is used, because the crowd no longer knows the target. While a
  // path is pending PartialPath is false, so the status reads complete.
  const bool partial = arrived_ ? arrivedPartial_ : PartialPath(*ag);
  return partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() const {
  const dtCrowdAgent* ag = crowdAgent();
  if (!ag || !hasDestination_) return kInf;
  // Arrived agents have no corners left to follow, so this is the straight line to the
  // destination.
  if (arrived_) return Vector3::Distance(FromDt(ag->npos), destination_);
  // Infinity stands for "not known yet", so a test for being near enough does not pass while the
  // path is pending.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return kInf;
  bool exact = false;
  // `exact` is ignored: with more corners to come than the crowd keeps, the result is an estimate
  // and may be too short.
  return CornerDistance(*ag, exact);
}

Vector3 NavMeshAgent::velocity() const {
  const dtCrowdAgent* ag = crowdAgent();
  return ag ? FromDt(ag->vel) : Vector3::zero();
}

Vector3 NavMeshAgent::desiredVelocity() const {
  const dtCrowdAgent* ag = crowdAgent();
  // The velocity the path asks for, before avoidance of others changes it; velocity() gives the
  // one actually used.
  return ag ? FromDt(ag->dvel) : Vector3::zero();
}

Vector3 NavMeshAgent::nextPosition() const {
  const dtCrowdAgent* ag = crowdAgent();
  // Gives the point on the mesh, without `baseOffset`. Off the crowd the same point is worked out
  // from the transform.
  return ag ? FromDt(ag->npos) : transform().position() - Vector3{0, baseOffset, 0};
}

Vector3 NavMeshAgent::steeringTarget() const {
  const dtCrowdAgent* ag = crowdAgent();
  if (!ag) return nextPosition();
  // The first stored corner is the next one to walk to. Without corners the agent's own position
  // is returned, so the direction to it is zero.
  return ag->ncorners > 0 ? FromDt(ag->cornerVerts) : FromDt(ag->npos);
}
