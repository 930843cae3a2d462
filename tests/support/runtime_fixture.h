#pragma once
// A fresh runtime per test: memory store, virtual clock, fixed seed, memory log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/engine.h"

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest();
  ~RuntimeTest() override;

  // A new empty runtime replacing the current one (same store when keepStore).
  void RestartRuntime(bool keepStore = true);

  Runtime& rt() { return *runtime_; }
  GameObject& MakeObject(const std::string& name, Transform* parent = nullptr) {
    return runtime_->CreateObject(name, parent);
  }
  void StepFrames(int n, double frameSeconds = 1.0 / 60.0);
  // Plays frames of frameSeconds until `seconds` of unscaled time have passed.
  void StepSeconds(double seconds, double frameSeconds = 1.0 / 60.0);
  bool LogContains(const std::string& text) const;
  int LogCount(const std::string& text) const;
  void ClearLog() { log_->lines.clear(); }
  const std::vector<LogLine>& LogLines() const { return log_->lines; }

  // Frames per second the test plays at.
  static constexpr double kFrame = 1.0 / 60.0;

  std::unique_ptr<Runtime> runtime_;
  std::shared_ptr<MemorySink> log_;
  SettingsStore* store_ = nullptr;

 private:
  void Start(std::unique_ptr<SettingsStore> store);
};
