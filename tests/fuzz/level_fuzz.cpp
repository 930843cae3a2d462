// libFuzzer target for the level loader: any document gives a level or the fallback with its
// reason, never a crash, a runaway allocation or a point beyond the level's extent.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/data_files.h"
#include "platform/engine/runtime.h"
#include "platform/level/level_data.h"
#include "platform/store/memory_store.h"

namespace {
// One runtime for the run, with the bundled models, so model names and part counts are real.
Runtime& TheRuntime() {
  static std::unique_ptr<Runtime> rt = [] {
    SetDataDirectory(SUPERHERO_SOURCE_DIR "/data");
    RuntimeConfig config;
    config.store = std::make_unique<MemoryStore>();
    config.seed = 1;
    auto made = std::make_unique<Runtime>(std::move(config));
    made->logger().SetEnabled(false);
    return made;
  }();
  return *rt;
}

bool Within(Vector3 v) {
  return std::fabs(v.x) <= kMaxLevelExtent && std::fabs(v.y) <= kMaxLevelExtent &&
         std::fabs(v.z) <= kMaxLevelExtent;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheRuntime();
  std::string text(reinterpret_cast<const char*>(data), size);
  LevelData level = ParseLevelText(text, "fuzz.json", {{"waves", nullptr}});
  if (!level.ok && level.error.empty()) __builtin_trap();
  if (level.ok) {
    for (const LevelObject& o : level.objects)
      if (!Within(o.position)) __builtin_trap();
    for (const LevelPath& p : level.paths)
      for (const Vector3& v : p.points)
        if (!Within(v)) __builtin_trap();
  }
  return 0;
}
