/*
 * Builds the Runtime a test plays against and advances it by frames of a chosen length. The
 * constructor and RestartRuntime both go through Start, which fixes the seed and start time and
 * attaches a new memory log. Log queries therefore cover only what was logged since the latest
 * Start.
 */
#include "tests/support/runtime_fixture.h"

#include <algorithm>

#include "platform/store/memory_store.h"

RuntimeTest::RuntimeTest() { Start(std::make_unique<MemoryStore>()); }

RuntimeTest::~RuntimeTest() { runtime_.reset(); }

void RuntimeTest::Start(std::unique_ptr<SettingsStore> store) {
  RuntimeConfig config;
  // Taken before the move empties store; the pointer does not own the object.
  store_ = store.get();
  config.store = std::move(store);
  config.seed = 12345;
  config.wallClockStart = DateTime::FromCivil(2026, 3, 14, 12, 0, 0).seconds;
  runtime_ = std::make_unique<Runtime>(std::move(config));
  log_ = std::make_shared<MemorySink>();
  runtime_->logger().AddSink(log_);
  runtime_->logger().SetForced(true);
}

void RuntimeTest::RestartRuntime(bool keepStore) {
  std::unique_ptr<SettingsStore> store;
  if (keepStore) {
    // Move the old store out by copying its entries into a fresh memory store.
    auto fresh = std::make_unique<MemoryStore>();
    // The entries must be copied while the old runtime, which holds the store, still exists.
    for (auto& e : runtime_->store().Entries()) {
      if (e.type == SettingsStore::Type::Int) fresh->SetInt(e.key, static_cast<int>(e.i));
      else if (e.type == SettingsStore::Type::Float) fresh->SetFloat(e.key, static_cast<float>(e.f));
      else fresh->SetString(e.key, e.s);
    }
    store = std::move(fresh);
  } else {
    store = std::make_unique<MemoryStore>();
  }
  runtime_.reset();
  Start(std::move(store));
}

void RuntimeTest::StepFrames(int n, double frameSeconds) {
  for (int i = 0; i < n; ++i) runtime_->Frame(frameSeconds);
}

void RuntimeTest::StepSeconds(double seconds, double frameSeconds) {
  // Rounds up to whole frames. The 1e-9 absorbs division error, so 0.2 s at 1/60 gives 12 frames
  // even if the quotient lands just above 12.
  int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-9));
  StepFrames(std::max(frames, 0), frameSeconds);
}

bool RuntimeTest::LogContains(const std::string& text) const { return log_->Contains(text); }

int RuntimeTest::LogCount(const std::string& text) const {
  return static_cast<int>(std::count_if(log_->lines.begin(), log_->lines.end(), [&](const LogLine& l) {
    return l.text.find(text) != std::string::npos;
  }));
}
