#pragma once
// Reads back what the window shows and writes it as a PNG.
#include <cstddef>
#include <string>

namespace window {

// The current framebuffer (width x height, as drawn) into `path`. Returns "" or the reason.
std::string WriteScreenshot(const std::string& path, int width, int height);

// Writes `data` to `path`, a regular file (created or replaced), checking every write.
// Returns "" or the reason; a failed write leaves no partial file.
std::string SaveFile(const std::string& path, const unsigned char* data, size_t size);

}  // namespace window
