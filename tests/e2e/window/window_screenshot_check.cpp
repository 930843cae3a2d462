// Checks a screenshot of the window against the scene it shows. The same start is replayed
// headless (same options, same virtual clock, same frames), so the checker knows where every
// element sits and what colour the window draws it in; then the picture must not be blank,
// the button's colour must be where its rect says, and the text's rect must hold drawn text.
//
//   window_screenshot_check PNG BUTTON TEXT -- play OPTIONS...
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/runner/game_host.h"
#include "app/runner/options.h"
#include "app/window/ui_layout.h"
#include "app/window/ui_painter.h"
#include "app/window/window_options.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

int Distance(const unsigned char* p, Color c) {
  auto d = [](int a, float b) { return std::abs(a - static_cast<int>(b * 255.0f + 0.5f)); };
  return std::max({d(p[0], c.r), d(p[1], c.g), d(p[2], c.b)});
}

int Fail(const std::string& why) {
  std::cerr << "window_screenshot_check: " << why << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto dashes = std::find(args.begin(), args.end(), "--");
  if (args.size() < 4 || dashes != args.begin() + 3 || dashes + 1 == args.end())
    return Fail("usage: window_screenshot_check PNG BUTTON TEXT -- play OPTIONS...");
  const std::string png = args[0], buttonName = args[1], textName = args[2];

  Picture pic;
  int n = 0;
  unsigned char* data = stbi_load(png.c_str(), &pic.w, &pic.h, &n, 3);
  if (!data) return Fail("cannot read " + png);
  pic.rgb.assign(data, data + static_cast<size_t>(pic.w) * pic.h * 3);
  stbi_image_free(data);

  // Not blank: a menu has many colours.
  std::map<int, int> colours;
  for (size_t i = 0; i + 2 < pic.rgb.size(); i += 3)
    ++colours[(pic.rgb[i] >> 3) << 10 | (pic.rgb[i + 1] >> 3) << 5 | (pic.rgb[i + 2] >> 3)];
  if (colours.size() < 8)
    return Fail("the picture is blank (" + std::to_string(colours.size()) + " colours)");

  // The same start, headless.
  window::WindowArgs split = window::SplitWindowOptions({dashes + 1, args.end()});
  if (!split.error.empty()) return Fail(split.error);
  runner::ParseResult parsed = runner::ParseCommandLine(split.rest);
  if (!parsed.error.empty()) return Fail(parsed.error);
  runner::HostOptions options = parsed.line.host;
  options.quiet = true;
  options.realClock = false;
  runner::GameHost host(std::move(options));
  Runtime& rt = host.runtime();
  rt.SetResolution(pic.w, pic.h, split.options.fullscreen);  // as the window sets it
  do host.Frame();
  while (rt.unscaledTime() + 1e-9 < split.options.at);

  window::UiLayout layout = window::LayoutUi(rt, pic.w, pic.h);
  GameObject* buttonObject = rt.FindByName(buttonName);
  GameObject* textObject = rt.FindByName(textName);
  int bi = window::FindElement(layout, buttonObject), ti = window::FindElement(layout, textObject);
  if (bi < 0 || !layout.elements[bi].image)
    return Fail("no image of \"" + buttonName + "\" on screen in scene \"" + rt.activeScene().name +
                "\"");
  if (ti < 0 || !layout.elements[ti].text)
    return Fail("no text \"" + textName + "\" on screen in scene \"" + rt.activeScene().name +
                "\"");

  // Images drawn after an element hide it where they overlap.
  auto covered = [&](int index, int x, int y) {
    for (size_t j = index + 1; j < layout.elements.size(); ++j) {
      const window::UiElement& e = layout.elements[j];
      if (e.image && e.box.Contains(x, y) && e.clip.Contains(x, y)) return true;
    }
    return false;
  };

  // The button: its colour over its rect, away from its edge, its sprite label and captions.
  const window::UiElement& b = layout.elements[bi];
  Button* button = buttonObject->GetComponent<Button>();
  Color want = window::ImageColour(*b.image);
  if (button) {
    Color tint = window::ButtonTint(button->IsInteractable(), false, false);
    want = {want.r * tint.r, want.g * tint.g, want.b * tint.b, want.a * tint.a};
  }
  int samples = 0, matching = 0;
  for (int y = static_cast<int>(b.box.y) + 20; y < static_cast<int>(b.box.y + b.box.h) - 3; y += 3)
    for (int x = static_cast<int>(b.box.x) + 4; x < static_cast<int>(b.box.x + b.box.w) - 4;
         x += 3) {
      if (x < 0 || y < 0 || x >= pic.w || y >= pic.h || covered(bi, x, y)) continue;
      ++samples;
      matching += Distance(pic.at(x, y), want) <= 3;
    }
  std::printf("%s: %d of %d points in its colour (%.3f, %.3f, %.3f)\n", buttonName.c_str(),
              matching, samples, want.r, want.g, want.b);
  if (samples < 50) return Fail("\"" + buttonName + "\" is hidden");
  if (matching * 10 < samples * 8) return Fail("\"" + buttonName + "\" is not drawn in its colour");

  // The text: within its rect, pixels that differ from what is around them.
  const window::UiElement& t = layout.elements[ti];
  std::map<int, int> counts;
  std::vector<int> keys;
  for (int y = static_cast<int>(t.box.y); y < static_cast<int>(t.box.y + t.box.h); ++y)
    for (int x = static_cast<int>(t.box.x); x < static_cast<int>(t.box.x + t.box.w); ++x) {
      if (x < 0 || y < 0 || x >= pic.w || y >= pic.h || covered(ti, x, y)) continue;
      const unsigned char* p = pic.at(x, y);
      int key = p[0] << 16 | p[1] << 8 | p[2];
      ++counts[key];
      keys.push_back(key);
    }
  if (keys.empty()) return Fail("\"" + textName + "\" is hidden");
  int background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& c) {
                     return a.second < c.second;
                   })->first;
  int differing = 0;
  for (int key : keys) {
    int dr = std::abs((key >> 16) - (background >> 16)),
        dg = std::abs(((key >> 8) & 255) - ((background >> 8) & 255)),
        db = std::abs((key & 255) - (background & 255));
    differing += dr + dg + db > 90;
  }
  std::printf("%s (\"%s\"): %d of %zu pixels differ from its background\n", textName.c_str(),
              t.text->text.c_str(), differing, keys.size());
  if (differing < 15) return Fail("no text drawn in \"" + textName + "\"");
  std::printf("window screenshot: ok (scene \"%s\")\n", rt.activeScene().name.c_str());
  return 0;
}
