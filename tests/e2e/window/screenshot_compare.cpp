// Compares a screenshot of the window with its reference picture. Software rendering differs a
// little between Mesa builds (antialiased edges, rounding in the rasteriser), so a pixel counts
// as changed only past a per-channel tolerance, and the pictures match while few enough pixels
// changed. On a mismatch a picture of the changed pixels is written next to the screenshot.
//
//   screenshot_compare SHOT REFERENCE [--tolerance N] [--max-changed FRACTION]
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
};

bool Read(const std::string& path, Picture& p) {
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 3);
  if (!data) return false;
  p.rgb.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
  stbi_image_free(data);
  return true;
}

int Fail(const std::string& why) {
  std::cerr << "screenshot_compare: " << why << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int tolerance = 40;
  double maxChanged = 0.01;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--tolerance" && i + 1 < args.size())
      tolerance = std::atoi(args[++i].c_str());
    else if (args[i] == "--max-changed" && i + 1 < args.size())
      maxChanged = std::atof(args[++i].c_str());
    else
      files.push_back(args[i]);
  }
  if (files.size() != 2)
    return Fail("usage: screenshot_compare SHOT REFERENCE [--tolerance N] [--max-changed FRACTION]");
  Picture shot, ref;
  if (!Read(files[0], shot)) return Fail("cannot read " + files[0]);
  if (!Read(files[1], ref)) return Fail("cannot read the reference " + files[1]);
  if (shot.w != ref.w || shot.h != ref.h)
    return Fail(files[0] + " is " + std::to_string(shot.w) + "x" + std::to_string(shot.h) +
                ", the reference " + std::to_string(ref.w) + "x" + std::to_string(ref.h));

  // Changed pixels in red over a faded copy of the reference.
  std::vector<unsigned char> diff(ref.rgb.size());
  size_t changed = 0;
  for (size_t i = 0; i < ref.rgb.size(); i += 3) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(shot.rgb[i + c] - ref.rgb[i + c]));
    bool off = d > tolerance;
    changed += off;
    unsigned char grey = static_cast<unsigned char>((ref.rgb[i] + ref.rgb[i + 1] + ref.rgb[i + 2]) / 12);
    diff[i] = off ? 255 : grey;
    diff[i + 1] = off ? 0 : grey;
    diff[i + 2] = off ? 0 : grey;
  }
  double fraction = static_cast<double>(changed) / (static_cast<double>(ref.w) * ref.h);
  if (fraction > maxChanged) {
    std::string diffPath = files[0] + ".diff.png";
    stbi_write_png(diffPath.c_str(), ref.w, ref.h, 3, diff.data(), ref.w * 3);
    return Fail(files[0] + " differs from " + files[1] + " in " + std::to_string(changed) +
                " pixels (" + std::to_string(fraction * 100) + "%, at most " +
                std::to_string(maxChanged * 100) + "% allowed); changes in " + diffPath);
  }
  std::cout << "screenshot_compare: " << files[0] << " matches (" << changed
            << " pixels past the tolerance)" << std::endl;
  return 0;
}
