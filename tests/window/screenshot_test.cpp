// Saving a picture: every write is checked, so a full disk or a device fails instead of
// reporting a picture that was never saved.
#include "app/window/screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using window::SaveFile;

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("superhero_shot_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

}  // namespace

TEST(Screenshot, SavesAndReplacesARegularFile) {
  std::string path = TempPath("a.png");
  const unsigned char bytes[] = {1, 2, 3, 4};
  ASSERT_EQ(SaveFile(path, bytes, sizeof bytes), "");
  ASSERT_EQ(SaveFile(path, bytes, 2), "");
  EXPECT_EQ(std::filesystem::file_size(path), 2u);
  std::filesystem::remove(path);
}

TEST(Screenshot, WhatCannotHoldThePictureFails) {
  const unsigned char bytes[] = {1, 2, 3, 4};
  // A device, a FIFO (which would block) and a folder are no place for a picture.
  std::string fifo = TempPath("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string folder = TempPath("folder");
  std::filesystem::create_directory(folder);
  for (const std::string& target : {std::string("/dev/full"), fifo, folder}) {
    std::string error = SaveFile(target, bytes, sizeof bytes);
    EXPECT_EQ(error, "cannot write " + target + ": not a regular file");
  }
  std::filesystem::remove(fifo);
  std::filesystem::remove(folder);
  // A folder that does not exist.
  std::string missing = TempPath("no/such/dir/a.png");
  EXPECT_NE(SaveFile(missing, bytes, sizeof bytes).find("cannot write " + missing + ": "),
            std::string::npos);
}
