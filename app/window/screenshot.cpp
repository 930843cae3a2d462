#include "app/window/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
  int size = 0;
  unsigned char* png =
      stbi_write_png_to_mem(pixels.data(), static_cast<int>(row), width, height, 3, &size);
  if (!png) return "cannot encode the picture";
  std::string error = SaveFile(path, png, static_cast<size_t>(size));
  STBIW_FREE(png);
  return error;
}

std::string SaveFile(const std::string& path, const unsigned char* data, size_t size) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  // A FIFO would block and a device is no picture: only a regular file is written.
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return "cannot write " + path + ": not a regular file";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return "cannot write " + path + ": " + std::strerror(errno);
  // Every step is checked: a full disk shows up at the write, the flush or the close.
  bool ok = std::fwrite(data, 1, size, f) == size;
  int saved = errno;
  if (ok && std::fflush(f) != 0) ok = false, saved = errno;
  if (std::fclose(f) != 0 && ok) ok = false, saved = errno;
  if (!ok) {
    std::filesystem::remove(path, ec);  // no half picture left behind
    return "cannot write " + path + ": " + std::strerror(saved);
  }
  return "";
}

}  // namespace window
