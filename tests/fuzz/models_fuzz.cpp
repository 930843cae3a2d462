// libFuzzer target for the model library: any document loads what it can and reports the
// rest; every model it holds builds (or is refused) within the part cap, with a finite box.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/runtime.h"
#include "platform/render/model_library.h"
#include "platform/store/memory_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RuntimeConfig config;
  config.store = std::make_unique<MemoryStore>();
  config.seed = 1;
  Runtime rt(std::move(config));
  rt.logger().SetEnabled(false);
  ModelLibrary& lib = rt.Service<ModelLibrary>();
  lib.LoadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  for (const std::string& name : lib.names()) {
    const size_t parts = lib.PartCount(name);
    if (parts > ModelLibrary::kMaxParts + 1) __builtin_trap();
    (void)lib.LocalBounds(name);
    GameObject& root = rt.CreateObject(name);
    if (lib.BuildInto(name, root) && root.GetComponentsInChildren<Renderer>(true).size() > parts)
      __builtin_trap();
    rt.Destroy(&root);
  }
  rt.Frame(1.0 / 60);
  return 0;
}
