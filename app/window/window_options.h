#pragma once
// Options only the window takes (size, full screen, screenshots). They are taken out of the
// command line before the runner parses the rest, so `play` accepts every `run` option too.
#include <string>
#include <vector>

#include "app/window/world_renderer.h"

namespace window {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string screenshot;  // non-empty: render, write this PNG and exit
  double at = 0;           // seconds of game start-up (unscaled) before the screenshot
  bool atGiven = false;
  // Outlines drawn from the start (--overlay colliders,triggers,navmesh).
  WorldDebug overlay;
};

struct WindowArgs {
  WindowOptions options;
  std::vector<std::string> rest;  // what the runner parses
  std::string error;              // empty when usable
};

// Splits the window's own options (--size WxH, --fullscreen, --screenshot FILE, --at SECONDS,
// --overlay LIST, also as --name=value) from the rest. They are refused for commands other than `play`.
WindowArgs SplitWindowOptions(const std::vector<std::string>& args);

// The options above, as --help shows them.
const std::string& WindowUsageText();

}  // namespace window
