#pragma once
// The Detour side of the navigation service, shared by its source files only.
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/nav_mesh.h"

// A baked mesh as Detour tile data, kept pristine: each mesh made from it gets copies,
// since Detour writes its links into the tile data it is given.
struct NavMeshTileSet {
  struct Tile {
    std::vector<unsigned char> data;
    int polys = 0;
  };
  std::vector<Tile> tiles;
  float origin[3] = {0, 0, 0};
  float tileWorldSize = 0;
  float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
  int tilesX = 0, tilesZ = 0;
  int maxPolysPerTile = 0;
  uint64_t key = 0;  // hash of the geometry and settings it came from
};

// Bakes the geometry into tiles; false with a message when it cannot.
bool BuildNavMeshTiles(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                       NavMeshTileSet& out, std::string* error);
uint64_t NavMeshBakeKey(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
// The cache file beside the level data. Loading refuses a file of other geometry, another
// version or damaged, saying why in `why` (empty when there is no file).
bool SaveNavMeshCache(const std::string& path, const NavMeshTileSet& set, std::string* error);
bool LoadNavMeshCache(const std::string& path, uint64_t key, NavMeshTileSet& set, std::string* why);

struct NavMeshService::Detail {
  struct FreeMesh {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  };
  struct FreeQuery {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  };
  struct FreeCrowd {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
  };

  std::shared_ptr<const NavMeshTileSet> tiles;
  std::unique_ptr<dtNavMesh, FreeMesh> mesh;
  std::unique_ptr<dtNavMeshQuery, FreeQuery> query;
  std::unique_ptr<dtCrowd, FreeCrowd> crowd;
  int crowdCapacity = 0;
  int placed = 0;                                   // agents in the crowd
  int filterMasks[DT_CROWD_MAX_QUERY_FILTER_TYPE];  // the area mask of each crowd filter
  int filtersUsed = 0;
  bool filterWarned = false;
  dtQueryFilter filter;          // for the service's own queries
  std::vector<dtPolyRef> polys;  // path scratch
  std::vector<float> straight;
  std::vector<unsigned char> straightFlags;
};
