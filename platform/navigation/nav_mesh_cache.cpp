// A baked mesh kept in a file beside the level data, so a level loads without baking. The file
// names the geometry and settings it came from and carries a checksum; anything else is
// refused with the reason and the level bakes again.
#include <fmt/format.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/json_file.h"
#include "platform/navigation/nav_mesh_detail.h"

namespace {
constexpr char kMagic[8] = {'S', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kVersion = 1;
// Detour's own tile format version goes in too: a library update invalidates old files.
constexpr uint32_t kDetourVersion = static_cast<uint32_t>(DT_NAVMESH_VERSION);
constexpr size_t kMaxFile = size_t{1} << 30;

uint64_t Checksum(const unsigned char* p, size_t n) {
  uint64_t h = 14695981039346656037ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

class Writer {
 public:
  template <class T>
  void Put(const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void Put(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  std::vector<unsigned char> bytes;
};

class Reader {
 public:
  Reader(const unsigned char* p, size_t n) : p_(p), left_(n) {}
  template <class T>
  bool Get(T& v) {
    return Get(&v, sizeof(T));
  }
  bool Get(void* out, size_t n) {
    if (n > left_) return false;
    if (n == 0) return true;  // an empty tile has no buffer to copy into
    std::memcpy(out, p_, n);
    p_ += n;
    left_ -= n;
    return true;
  }
  size_t left() const { return left_; }

 private:
  const unsigned char* p_;
  size_t left_;
};

bool Refuse(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return false;
}

// ReadTextFile's "PATH: reason", without the path the caller names itself.
std::string Reason(const std::string& error, const std::string& path) {
  const std::string prefix = path + ": ";
  return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}
}  // namespace

bool SaveNavMeshCache(const std::string& path, const NavMeshTileSet& set, std::string* error) {
  Writer w;
  w.Put(kMagic, sizeof(kMagic));
  w.Put(kVersion);
  w.Put(kDetourVersion);
  w.Put(set.key);
  w.Put(set.origin);
  w.Put(set.tileWorldSize);
  w.Put(set.bmin);
  w.Put(set.bmax);
  w.Put(static_cast<int32_t>(set.tilesX));
  w.Put(static_cast<int32_t>(set.tilesZ));
  w.Put(static_cast<int32_t>(set.maxPolysPerTile));
  w.Put(static_cast<int32_t>(set.tiles.size()));
  for (const auto& t : set.tiles) {
    w.Put(static_cast<int32_t>(t.polys));
    w.Put(static_cast<uint32_t>(t.data.size()));
    w.Put(t.data.data(), t.data.size());
  }
  w.Put(Checksum(w.bytes.data(), w.bytes.size()));

  // Only a file of ours is replaced: a FIFO, a device or a folder in its place stays.
  std::error_code ec;
  const auto kind = std::filesystem::status(path, ec).type();
  if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular &&
      kind != std::filesystem::file_type::none)
    return Refuse(error, path + " is not a regular file; left as it is");
  // Written aside and renamed over: a crash mid-write never leaves half a file. A leftover
  // aside goes first, so a FIFO there cannot hold the write up.
  const std::string temp = path + ".tmp";
  std::filesystem::remove(temp, ec);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(w.bytes.data()),
              static_cast<std::streamsize>(w.bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return Refuse(error, "cannot write " + temp);
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return Refuse(error, "cannot replace " + path);
  }
  return true;
}

bool LoadNavMeshCache(const std::string& path, uint64_t key, NavMeshTileSet& set,
                      std::string* why) {
  // Regular files only: a FIFO or a device in the cache's place would block the load.
  TextFile file = ReadTextFile(path, kMaxFile);
  if (file.missing) return Refuse(why, "");  // none yet: not worth a word
  if (!file.ok) return Refuse(why, "is refused: " + Reason(file.error, path));
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.text.data());
  const size_t size = file.text.size();
  if (size < sizeof(kMagic) + sizeof(uint64_t) || std::memcmp(bytes, kMagic, sizeof(kMagic)) != 0)
    return Refuse(why, "is not a navigation mesh file");
  const size_t body = size - sizeof(uint64_t);
  uint64_t sum = 0;
  std::memcpy(&sum, bytes + body, sizeof(sum));
  if (sum != Checksum(bytes, body)) return Refuse(why, "is damaged (checksum)");

  Reader r(bytes + sizeof(kMagic), body - sizeof(kMagic));
  uint32_t version = 0, detour = 0;
  uint64_t fileKey = 0;
  NavMeshTileSet out;
  int32_t tilesX = 0, tilesZ = 0, maxPolys = 0, count = 0;
  if (!r.Get(version) || !r.Get(detour) || !r.Get(fileKey)) return Refuse(why, "is cut short");
  if (version != kVersion || detour != kDetourVersion)
    return Refuse(why, fmt::format("is of another version ({0}.{1})", version, detour));
  if (fileKey != key) return Refuse(why, "was baked from other level geometry or settings");
  if (!r.Get(out.origin) || !r.Get(out.tileWorldSize) || !r.Get(out.bmin) || !r.Get(out.bmax) ||
      !r.Get(tilesX) || !r.Get(tilesZ) || !r.Get(maxPolys) || !r.Get(count))
    return Refuse(why, "is cut short");
  if (tilesX <= 0 || tilesZ <= 0 || tilesX * static_cast<int64_t>(tilesZ) > (1 << 16) ||
      count != tilesX * tilesZ || maxPolys <= 0 || !(out.tileWorldSize > 0))
    return Refuse(why, "has an impossible layout");
  out.tilesX = tilesX;
  out.tilesZ = tilesZ;
  out.maxPolysPerTile = maxPolys;
  out.key = key;
  out.tiles.resize(static_cast<size_t>(count));
  for (auto& t : out.tiles) {
    int32_t polys = 0;
    uint32_t n = 0;
    if (!r.Get(polys) || !r.Get(n) || n > r.left()) return Refuse(why, "is cut short");
    t.polys = polys;
    t.data.resize(n);
    r.Get(t.data.data(), n);
    if (n == 0) continue;
    dtMeshHeader header;
    if (n < sizeof(header)) return Refuse(why, "has a damaged tile");
    std::memcpy(&header, t.data.data(), sizeof(header));
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION ||
        header.polyCount != polys || polys <= 0 || polys > maxPolys)
      return Refuse(why, "has a damaged tile");
  }
  if (r.left() != 0) return Refuse(why, "has trailing bytes");
  set = std::move(out);
  return true;
}
