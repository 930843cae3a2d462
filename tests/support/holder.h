#pragma once
// A second process holding something open (a profile, a write lock) while a test runs.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>

// A child process that runs `hold` and keeps what it opened until the holder is destroyed.
class Holder {
 public:
  explicit Holder(const std::function<bool()>& hold);
  ~Holder();
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};
