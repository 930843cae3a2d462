#pragma once
// The runtime every benchmark measures in: a memory store, so no disk time is counted, and a
// fixed seed, so runs compare.
#include <memory>

#include "platform/engine/engine.h"
#include "platform/store/memory_store.h"

inline std::unique_ptr<Runtime> MakeRuntime() {
  RuntimeConfig config;
  config.store = std::make_unique<MemoryStore>();
  config.seed = 1;
  return std::make_unique<Runtime>(std::move(config));
}
