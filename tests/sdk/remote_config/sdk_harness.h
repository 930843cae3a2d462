#pragma once
// A frame loop in miniature for the SDK tests: a dispatcher drained on this thread and a
// memory log installed as the current logger.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/dispatcher.h"
#include "platform/engine/log.h"

class SdkHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    logger_.AddSink(log_);
    previous_ = CurrentLogger();
    SetCurrentLogger(&logger_);
  }
  void TearDown() override { SetCurrentLogger(previous_); }

  // Drains the dispatcher the way frames do until `done` holds or `limit` passes.
  bool PumpUntil(const std::function<bool()>& done,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      dispatcher_.Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void Pump() { dispatcher_.Drain(); }

  bool LogContains(const std::string& text) const { return log_->Contains(text); }
  std::string LogText() const {
    std::string all;
    for (const auto& l : log_->lines) all += l.text + "\n";
    return all;
  }

  MainThreadDispatcher dispatcher_;
  std::shared_ptr<MemorySink> log_ = std::make_shared<MemorySink>();

 private:
  Logger logger_;
  Logger* previous_ = nullptr;
};
