#include "app/window/screenshot.h"

#include <cstring>
#include <vector>

#include "app/window/gl.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace window {

std::string WriteScreenshot(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0) return "the window has no size";
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  if (GLenum e = glGetError(); e != GL_NO_ERROR)
    return "reading the picture back failed (OpenGL error " + std::to_string(e) + ")";
  // OpenGL's rows start at the bottom; a PNG's at the top.
  const size_t row = static_cast<size_t>(width) * 3;
  std::vector<unsigned char> line(row);
  for (int y = 0; y < height / 2; ++y) {
    unsigned char* a = pixels.data() + y * row;
    unsigned char* b = pixels.data() + (height - 1 - y) * row;
    std::memcpy(line.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, line.data(), row);
  }
  if (!stbi_write_png(path.c_str(), width, height, 3, pixels.data(), static_cast<int>(row)))
    return "cannot write " + path;
  return "";
}

}  // namespace window
