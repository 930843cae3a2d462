// Baking: Recast voxelises the level geometry tile by tile (tiles in parallel, each with its
// own Recast context and buffers), then Detour turns each tile's polygons into tile data.
#include <fmt/format.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/navigation/nav_mesh_detail.h"

namespace {

// Keeps Recast's error lines so a failed bake says why.
class BakeContext : public rcContext {
 public:
  // Passing true leaves logging on, which doLog needs to be called; the timers are switched off
  // because nothing here reads them.
  BakeContext() : rcContext(true) { enableTimer(false); }
  std::string lastError;

 protected:
  // A later error replaces an earlier one, so lastError holds the newest. The clamp matters
  // because a negative len cast to size_t would ask for an enormous string.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(0, len)));
  }
};

// Pairs a Recast object with its own free function in the type, so BuildTile can return early at
// each step without leaking. The allocation may have failed: test the bool before using * or ->.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* q) : p(q) {}
  ~Owned() { Free(p); }
  // A copy would free the same pointer twice.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  explicit operator bool() const { return p != nullptr; }
};

// What the workers share, built once by BuildNavMeshTiles. It only refers to that function's
// locals, so the threads must be joined before those go. Workers read the grid layout through set
// while filling its tiles.
struct Job {
  const std::vector<NavMeshGeometry::Solid>& solids;
  const float* verts;
  int nverts;
  rcConfig base;  // shared configuration; bounds set per tile
  const NavMeshTileSet* set;
  // In world units, as Detour wants them; base holds the same limits rounded to whole cells.
  float agentHeight, agentRadius, agentClimb;
};

// Recast area ids are ours plus one (Recast keeps 0 for "blocks, no surface").
unsigned char RecastArea(int area) {
  // Area 0 becomes 1 and area 2 becomes 3. BuildTile takes the one off again once the polygons
  // exist.
  return area == NavMesh::NotWalkable ? RC_NULL_AREA : static_cast<unsigned char>(area + 1);
}

// Clears the surfaces inside a solid box, from a climb below its bottom to a climb below its
// top (so its top stays), over the box's footprint.
void MarkSolid(BakeContext& ctx, const NavMeshGeometry::Solid& solid, float climb,
               rcCompactHeightfield& chf) {
  // The low three bits of i choose the sign on x, y and z: i = 5 gives +x, -y, +z. The corners are
  // rotated before lo and hi are taken, so a tilted box gets its true height range.
  const Vector3 h = solid.size * 0.5f;
  Vector3 corners[8];
  float lo = INFINITY, hi = -INFINITY;
  for (int i = 0; i < 8; ++i) {
    const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    corners[i] = solid.center + solid.rotation * local;
    lo = std::min(lo, corners[i].y);
    hi = std::max(hi, corners[i].y);
  }
  // For a box from 0 to 2 m with climb 0.4 and cells 0.2 high, surfaces from -0.4 to 1.4 are
  // cleared: the floor it rests on goes, the top at 2 stays. The extra cell leaves room for
  // heights being rounded to cells.
  const float bottom = lo - climb, top = hi - climb - chf.ch;
  // Climb cancels out here: a box no taller than one cell clears nothing.
  if (top <= bottom) return;
  // The footprint: the convex hull of the corners seen from above (monotone chain).
  std::sort(std::begin(corners), std::end(corners),
            [](Vector3 a, Vector3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  // Works in x and z only. The sign tells which way o, a, b turn; zero means they are in line or
  // coincide, and the loops below drop those points too. An upright box needs that, as its corners
  // coincide in pairs seen from above.
  auto cross = [](Vector3 o, Vector3 a, Vector3 b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  // Big enough: the first pass adds at most 8 points and the second at most 7.
  Vector3 hull[16];
  int k = 0;
  for (int i = 0; i < 8; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
    hull[k++] = corners[i];
  }
  // The way back along the other side. Corner 7 already ends the first chain, so this starts at 6,
  // and t keeps the loop from popping points of that chain.
  for (int i = 6, t = k + 1; i >= 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
    hull[k++] = corners[i];
  }
  // The second pass ends on the point the first began with, so the last entry is a repeat.
  const int n = k - 1;
  // A box with no width seen from above has no footprint to clear.
  if (n < 3) return;
  float poly[16 * 3];
  for (int i = 0; i < n; ++i) {
    poly[i * 3] = hull[i].x;
    poly[i * 3 + 1] = 0;
    poly[i * 3 + 2] = hull[i].z;
  }
  // The height range comes from bottom and top, which is why the polygon's own y can stay 0.
  rcMarkConvexPolyArea(&ctx, poly, n, bottom, top, RC_NULL_AREA, chf);
}

// Returns false so a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// Builds one tile; an empty tile (nothing walkable) gives empty data and true.
// `indices` are vertex indices, three a triangle; `areas` Recast area ids, one a triangle.
bool BuildTile(const Job& job, int tx, int tz, const std::vector<int>& indices,
               const std::vector<unsigned char>& areas, NavMeshTileSet::Tile& out, BakeContext& ctx,
               std::string* error) {
  // A copy per tile, since the workers share job.base and the bounds differ.
  rcConfig cfg = job.base;
  const float tileWorld = job.set->tileWorldSize;
  cfg.bmin[0] = job.set->origin[0] + tx * tileWorld;
  cfg.bmin[1] = job.set->bmin[1];
  cfg.bmin[2] = job.set->origin[2] + tz * tileWorld;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld;
  cfg.bmax[1] = job.set->bmax[1];
  cfg.bmax[2] = cfg.bmin[2] + tileWorld;
  // Widened on x and z so erosion and regions at the tile's edge see the neighbouring ground.
  // cfg.width and cfg.height already count these cells. With 0.25 m cells and a border of 5 cells,
  // the tile grows 1.25 m on each side.
  const float border = cfg.borderSize * cfg.cs;
  cfg.bmin[0] -= border;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;
  if (indices.empty()) return true;

  // Reads lastError when called, so it must run after the step that failed.
  auto where = [&](const char* step) {
    return fmt::format("navigation mesh bake failed at tile ({0}, {1}): {2}{3}", tx, tz, step,
                       ctx.lastError.empty() ? std::string() : " (" + ctx.lastError + ")");
  };

  // Recast's steps each feed on the one before: solid spans, open spans, regions, contours,
  // polygons, height detail. The order cannot change.
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(error, where("out of memory for the heightfield"));
  // Spans that merge with tops within walkableClimb cells keep the larger area id, so a blocking 0
  // gives way to a walkable surface at about the same height.
  if (!rcRasterizeTriangles(&ctx, job.verts, job.nverts, indices.data(), areas.data(),
                            static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
    return Fail(error, where("rasterizing the geometry"));
  // This filter makes low obstacles walkable again, so it goes first; the next two take away
  // ledges and places without headroom, and run earlier they could be undone by it.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail(error, where("building the compact heightfield"));
  // Nothing to stand on is a valid result, not a failure; the same goes for no contours and no
  // polygons below.
  if (chf->spanCount == 0) return true;
  // Must come before the erosion, so that the agent radius is also kept clear around the boxes.
  for (const auto& solid : job.solids) MarkSolid(ctx, solid, job.agentClimb, *chf);
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return Fail(error, where("eroding by the agent radius"));
  // Watershed regions: the best polygons for paths and crowds, and they keep areas apart
  // (Recast's layer partition, a quarter faster, merges a Jump strip into the ground).
  if (!rcBuildDistanceField(&ctx, *chf)) return Fail(error, where("building the distance field"));
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail(error, where("building regions"));

  Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(error, where("tracing contours"));
  if (cset->nconts == 0) return true;
  Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fail(error, where("building polygons"));
  // Samples heights from chf again, so the compact heightfield has to live this long.
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return Fail(error, where("building the height detail"));
  if (pmesh->npolys == 0) return true;
  // Polygons store 16-bit vertex indices, and 0xffff is Recast's mark for "no vertex".
  if (pmesh->nverts >= 0xffff)
    return Fail(error, where("too many vertices in one tile; use a smaller tileSize"));

  // Detour areas are ours again; a polygon's flags hold its area bit for the query filters.
  for (int i = 0; i < pmesh->npolys; ++i) {
    // Recast id 3 becomes area 2 with flag 1 << 2 = 4. The flags field is 16 bits wide, so only
    // areas 0 to 15 have a bit in it.
    const int area = pmesh->areas[i] == RC_NULL_AREA ? NavMesh::Walkable : pmesh->areas[i] - 1;
    pmesh->areas[i] = static_cast<unsigned char>(area);
    pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }

  // Recast rounds a surface's top up to the next cell (a whole cell for one on a cell
  // boundary, as flat levels are): one cell down puts the mesh back on the ground.
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch;

  // Zeroed so that the optional inputs not set below, such as off-mesh connections, count as
  // absent.
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = job.agentHeight;
  params.walkableRadius = job.agentRadius;
  params.walkableClimb = job.agentClimb;
  params.tileX = tx;
  // Detour calls the grid's second axis y; here it is world z.
  params.tileY = tz;
  params.tileLayer = 0;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  // Polygon vertices are cell offsets from bmin, so lowering bmin lowers them in step with the
  // detail vertices moved above. Shift one without the other and the two meshes part by a cell.
  params.bmin[1] -= cfg.ch;
  params.bmax[1] -= cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  // Detour allocates data itself: it is copied into the tile and must go back through dtFree, not
  // delete or free.
  if (!dtCreateNavMeshData(&params, &data, &size))
    return Fail(error, where("creating Detour tile data"));
  out.data.assign(data, data + size);
  out.polys = pmesh->npolys;
  dtFree(data);
  return true;
}

// One FNV-1a pass. The running hash goes in and comes out, so calls chain and their order is part
// of the result.
uint64_t Fnv(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace

// Stops at the first bad value. BuildNavMeshTiles relies on these ranges: it divides by cellSize
// and cellHeight, and turns the quotients into ints.
bool NavMeshBuildSettings::Validate(std::string* error) const {
  auto bad = [&](const char* what, float v) {
    return Fail(error, fmt::format("navigation mesh settings: {0} {1} is out of range", what, v));
  };
  auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(cellSize) || cellSize < 0.01f || cellSize > 10) return bad("cellSize", cellSize);
  if (!finite(cellHeight) || cellHeight < 0.01f || cellHeight > 10)
    return bad("cellHeight", cellHeight);
  if (!finite(agentRadius) || agentRadius < 0 || agentRadius > 50)
    return bad("agentRadius", agentRadius);
  if (!finite(agentHeight) || agentHeight <= 0 || agentHeight > 100)
    return bad("agentHeight", agentHeight);
  if (!finite(agentMaxClimb) || agentMaxClimb < 0 || agentMaxClimb > 100)
    return bad("agentMaxClimb", agentMaxClimb);
  // 90 is excluded because its cosine is 0, and the steepness test would then let vertical walls
  // through.
  if (!finite(agentMaxSlope) || agentMaxSlope < 0 || agentMaxSlope >= 90)
    return bad("agentMaxSlope", agentMaxSlope);
  if (!finite(minRegionArea) || minRegionArea < 0) return bad("minRegionArea", minRegionArea);
  // Counted in cells, not metres.
  if (tileSize < 16 || tileSize > 1024) return bad("tileSize", static_cast<float>(tileSize));
  // 0 lets the bake choose from the number of cores.
  if (threads < 0 || threads > 64) return bad("threads", static_cast<float>(threads));
  return true;
}

// Hashes what shapes the result, so a cached mesh can be matched to its level. The threads setting
// is left out: it changes who builds a tile, not what the tile holds.
uint64_t NavMeshBakeKey(const NavMeshGeometry& g, const NavMeshBuildSettings& s) {
  uint64_t h = 14695981039346656037ull;
  h = Fnv(h, g.vertices.data(), g.vertices.size() * sizeof(Vector3));
  h = Fnv(h, g.triangles.data(), g.triangles.size() * sizeof(int));
  h = Fnv(h, g.areas.data(), g.areas.size() * sizeof(int));
  for (const auto& solid : g.solids) {
    const float box[] = {solid.center.x,   solid.center.y,  solid.center.z,   solid.size.x,
                         solid.size.y,     solid.size.z,    solid.rotation.x, solid.rotation.y,
                         solid.rotation.z, solid.rotation.w};
    h = Fnv(h, box, sizeof(box));
  }
  // Raised whenever the bake itself changes, so older cache files are baked again.
  constexpr uint32_t kBakeVersion = 1;
  h = Fnv(h, &kBakeVersion, sizeof(kBakeVersion));
  const float values[] = {
      s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
      s.cellSize,    s.cellHeight,  s.minRegionArea, static_cast<float>(s.tileSize)};
  h = Fnv(h, values, sizeof(values));
  // Fixed-width counts: the browser's 32-bit size_t names the same bake as the desktop's.
  const uint64_t counts[] = {g.vertices.size(), g.triangles.size(), g.areas.size(), g.solids.size()};
  // The arrays were hashed end to end without separators; the counts tell apart inputs whose bytes
  // run together the same way.
  return Fnv(h, counts, sizeof(counts));
}

// Checks the input, sorts triangles into tiles, then bakes the tiles on several threads. Failures
// before the reset of out leave it untouched; later ones leave it partly filled. The key is not
// set here.
bool BuildNavMeshTiles(const NavMeshGeometry& g, const NavMeshBuildSettings& s, NavMeshTileSet& out,
                       std::string* error) {
  if (!s.Validate(error)) return false;
  if (g.triangles.empty()) return Fail(error, "navigation mesh bake: no level geometry");
  if (g.triangles.size() % 3 != 0)
    return Fail(error,
                fmt::format("navigation mesh bake: {0} triangle indices is not a whole number "
                            "of triangles",
                            g.triangles.size()));
  const int ntris = static_cast<int>(g.triangles.size() / 3);
  // An empty list is allowed and gives each triangle area 0.
  if (!g.areas.empty() && g.areas.size() != static_cast<size_t>(ntris))
    return Fail(error, fmt::format("navigation mesh bake: {0} areas for {1} triangles",
                                   g.areas.size(), ntris));
  const int nverts = static_cast<int>(g.vertices.size());
  for (size_t i = 0; i < g.triangles.size(); ++i)
    if (g.triangles[i] < 0 || g.triangles[i] >= nverts)
      return Fail(error, fmt::format("navigation mesh bake: triangle {0} uses vertex {1} of {2}",
                                     i / 3, g.triangles[i], nverts));
  for (size_t i = 0; i < g.areas.size(); ++i)
    if (g.areas[i] < 0 || g.areas[i] >= NavMesh::kMaxAreas)
      return Fail(error, fmt::format("navigation mesh bake: triangle {0} has area {1} (0..{2})", i,
                                     g.areas[i], NavMesh::kMaxAreas - 1));

  for (size_t i = 0; i < g.solids.size(); ++i) {
    const auto& b = g.solids[i];
    const float v[] = {b.center.x, b.center.y,   b.center.z,   b.size.x,     b.size.y,
                       b.size.z,   b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w};
    for (float f : v)
      if (!std::isfinite(f))
        return Fail(error, fmt::format("navigation mesh bake: solid box {0} is not finite", i));
  }
  // Bounds of the geometry that triangles use.
  float bmin[3] = {INFINITY, INFINITY, INFINITY}, bmax[3] = {-INFINITY, -INFINITY, -INFINITY};
  // Goes through the indices, so stray vertices no triangle uses neither stretch the bounds nor
  // fail the bake.
  for (int idx : g.triangles) {
    const Vector3& v = g.vertices[static_cast<size_t>(idx)];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return Fail(error,
                  fmt::format("navigation mesh bake: vertex {0} is not a finite point", idx));
    const float p[3] = {v.x, v.y, v.z};
    for (int a = 0; a < 3; ++a) {
      bmin[a] = std::min(bmin[a], p[a]);
      bmax[a] = std::max(bmax[a], p[a]);
    }
  }
  // Room above the highest surface for an agent standing on it.
  bmax[1] += s.agentHeight;
  // Recast stores span heights in 13 bits, at most 8191 cells: 1638.2 m at a cellHeight of 0.2.
  if ((bmax[1] - bmin[1]) / s.cellHeight >= RC_SPAN_MAX_HEIGHT)
    return Fail(error,
                fmt::format("navigation mesh bake: the level is {0} m tall; at cellHeight {1} "
                            "the mesh holds {2} m",
                            bmax[1] - bmin[1], s.cellHeight, RC_SPAN_MAX_HEIGHT * s.cellHeight));

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so rounding errs towards keeping the agent
  // out. Height 2 at cellHeight 0.3 gives 7 cells, climb 0.4 gives 1. Recast needs a height of at
  // least 3 cells.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / s.cellHeight)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  // 12 m expressed in cells: 48 at a cellSize of 0.25.
  cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  cfg.maxSimplificationError = 1.3f;
  // From square metres to cells: 2 m² at a cellSize of 0.25 is 2 / 0.0625 = 32. mergeRegionArea
  // below is in cells already.
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileSize;
  // Wider than the erosion radius, so the strip eroded from the outer rim stays outside the tile
  // proper.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  cfg.detailSampleDist = s.cellSize * 6;
  cfg.detailSampleMaxError = s.cellHeight;

  const float tileWorld = s.cellSize * static_cast<float>(s.tileSize);
  // The small addition gives a flat or zero extent one tile, and an exact fit one more: 64 m over
  // 32 m tiles makes 3, so a vertex on the far edge still has a tile. Kept as doubles so a huge
  // level reaches the check below without overflowing an int.
  const double tilesX = std::ceil((bmax[0] - bmin[0]) / tileWorld + 1e-6);
  const double tilesZ = std::ceil((bmax[2] - bmin[2]) / tileWorld + 1e-6);
  // Detour's 32-bit polygon references: tile and polygon bits share 22 bits.
  if (tilesX * tilesZ > (1 << 16))
    return Fail(error,
                fmt::format("navigation mesh bake: the level spans {0} x {1} tiles of {2} m; "
                            "raise tileSize or cellSize",
                            tilesX, tilesZ, tileWorld));

  out = NavMeshTileSet{};
  out.tilesX = static_cast<int>(tilesX);
  out.tilesZ = static_cast<int>(tilesZ);
  out.tileWorldSize = tileWorld;
  rcVcopy(out.origin, bmin);
  rcVcopy(out.bmin, bmin);
  rcVcopy(out.bmax, bmax);
  out.tiles.resize(static_cast<size_t>(out.tilesX * out.tilesZ));

  // Triangles by tile (each where its footprint, widened by the border, falls).
  std::vector<float> verts(g.vertices.size() * 3);
  for (size_t i = 0; i < g.vertices.size(); ++i) {
    verts[i * 3] = g.vertices[i].x;
    verts[i * 3 + 1] = g.vertices[i].y;
    verts[i * 3 + 2] = g.vertices[i].z;
  }
  std::vector<unsigned char> triAreas(static_cast<size_t>(ntris));
  for (int t = 0; t < ntris; ++t) triAreas[t] = RecastArea(g.areas.empty() ? 0 : g.areas[t]);
  // Too steep from either side: it blocks, offers no surface.
  const float minUp = std::cos(s.agentMaxSlope * Mathf::Deg2Rad);
  for (int t = 0; t < ntris; ++t) {
    const Vector3& a = g.vertices[static_cast<size_t>(g.triangles[t * 3])];
    const Vector3 n = Vector3::Cross(g.vertices[static_cast<size_t>(g.triangles[t * 3 + 1])] - a,
                                     g.vertices[static_cast<size_t>(g.triangles[t * 3 + 2])] - a);
    const float len = n.magnitude();
    // |n.y| / len is the cosine of the slope. With a 45 degree limit minUp is about 0.707, and a
    // triangle tilted 60 degrees has 0.5, so it only blocks. Triangles without area have no normal
    // and are treated alike.
    if (len <= 0 || std::fabs(n.y) < minUp * len) triAreas[t] = RC_NULL_AREA;
  }
  // Per tile: (three vertex indices, triangle number) records.
  std::vector<std::vector<int>> byTile(out.tiles.size());
  const float border = cfg.borderSize * cfg.cs;
  for (int t = 0; t < ntris; ++t) {
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int c = 0; c < 3; ++c) {
      const float* v = &verts[static_cast<size_t>(g.triangles[t * 3 + c]) * 3];
      lo[0] = std::min(lo[0], v[0]);
      hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]);
      hi[1] = std::max(hi[1], v[2]);
    }
    // With 32 m tiles and a 1.25 m border, a triangle from 32.5 to 40 m along x goes to tiles 0
    // and 1, since tile 0's border reaches it. The clamps are needed because the border also
    // reaches past the grid.
    const int x0 =
        std::max(0, static_cast<int>(std::floor((lo[0] - border - bmin[0]) / tileWorld)));
    const int x1 = std::min(out.tilesX - 1,
                            static_cast<int>(std::floor((hi[0] + border - bmin[0]) / tileWorld)));
    const int z0 =
        std::max(0, static_cast<int>(std::floor((lo[1] - border - bmin[2]) / tileWorld)));
    const int z1 = std::min(out.tilesZ - 1,
                            static_cast<int>(std::floor((hi[1] + border - bmin[2]) / tileWorld)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        auto& list = byTile[static_cast<size_t>(z * out.tilesX + x)];
        list.push_back(g.triangles[t * 3]);
        list.push_back(g.triangles[t * 3 + 1]);
        list.push_back(g.triangles[t * 3 + 2]);
        // Kept so the worker can look up the triangle's area.
        list.push_back(t);
      }
  }

  const Job job{g.solids, verts.data(),  nverts,        cfg,
                &out,     s.agentHeight, s.agentRadius, s.agentMaxClimb};
  const int tileCount = static_cast<int>(out.tiles.size());
  // The system may report 0 when it does not know; that counts as one core.
  unsigned hw = std::thread::hardware_concurrency();
  int workers = s.threads > 0 ? s.threads : static_cast<int>(std::min(8u, hw ? hw : 1u));
#ifdef __EMSCRIPTEN__
  // The browser's threads come from a small pool made at start-up: one beyond it would start
  // only once the main thread is back in the page, and the joins below would wait forever.
  workers = std::min(workers, 2);
#endif
  // More workers than tiles would have nothing to do, and the calling thread is always one of
  // them.
  workers = std::max(1, std::min(workers, tileCount));

  // Each fetch hands out a tile index once, so no tile is built twice. Setting failed stops
  // workers from taking up more tiles; those already started run to their end.
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  // A slot per worker, so messages need no lock.
  std::vector<std::string> errors(static_cast<size_t>(workers));
  // The context and the two lists are reused from tile to tile but belong to one worker.
  auto work = [&](int w) {
    BakeContext ctx;
    std::vector<int> indices;
    std::vector<unsigned char> areas;
    for (int i = next++; i < tileCount && !failed; i = next++) {
      const auto& packed = byTile[static_cast<size_t>(i)];
      indices.clear();
      areas.clear();
      for (size_t k = 0; k < packed.size(); k += 4) {
        // The end pointer is exclusive: a record {7, 8, 9, 42} adds indices 7, 8, 9 and the area
        // of triangle 42.
        indices.insert(indices.end(), &packed[k], &packed[k + 3]);
        areas.push_back(triAreas[static_cast<size_t>(packed[k + 3])]);
      }
      // No lock needed: each index has one owner, and out.tiles is not resized while threads run.
      // Index 6 in a grid 4 wide is tile (2, 1).
      NavMeshTileSet::Tile& tile = out.tiles[static_cast<size_t>(i)];
      if (!BuildTile(job, i % out.tilesX, i / out.tilesX, indices, areas, tile, ctx,
                     &errors[static_cast<size_t>(w)]))
        failed = true;
    }
  };
  // An exception leaving a thread would end the program, and one leaving worker 0 would skip the
  // joins with the same outcome.
  auto guarded = [&](int w) {
    try {
      work(w);
    } catch (const std::exception& e) {  // out of memory, most likely
      errors[static_cast<size_t>(w)] = std::string("navigation mesh bake failed: ") + e.what();
      failed = true;
    }
  };
  // The calling thread works too; tiles go to whoever is free, so fewer threads than asked
  // (the system refusing one) only take longer.
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is worker 0.
  for (int w = 1; w < workers; ++w) {
    try {
      pool.emplace_back(guarded, w);
    } catch (const std::system_error&) {
      break;
    }
  }
  guarded(0);
  // The threads hold references to locals here, and the error slots may be read only once they
  // have finished.
  for (auto& t : pool) t.join();
  if (failed) {
    // Several workers may have failed; the lowest-numbered one with a message is reported.
    for (auto& e : errors)
      if (!e.empty()) return Fail(error, e);
    return Fail(error, "navigation mesh bake failed");
  }
  for (const auto& t : out.tiles) out.maxPolysPerTile = std::max(out.maxPolysPerTile, t.polys);
  // Single empty tiles are fine, but a level where each one is empty counts as a failed bake.
  if (out.maxPolysPerTile == 0)
    return Fail(error, "navigation mesh bake: the level has no surface an agent can stand on");
  return true;
}
