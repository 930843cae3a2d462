#pragma once
// Reads back what the window shows and writes it as a PNG.
#include <string>

namespace window {

// The current framebuffer (width x height, as drawn) into `path`. Returns "" or the reason.
std::string WriteScreenshot(const std::string& path, int width, int height);

}  // namespace window
