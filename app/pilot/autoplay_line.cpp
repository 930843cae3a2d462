// The runner's `autoplay [TIMEOUT]` and `pilot SECONDS` lines.
#include "app/pilot/pilot.h"
#include "app/runner/commands.h"

namespace runner::lines {

namespace {
constexpr double kDefaultAutoplaySeconds = 600;
}

void CheckAutoplay(LineContext& c) {
  if (c.count() == 1) c.Number(1, 0.001, 86400);
}

void Autoplay(LineContext& c) {
  double timeout = c.count() == 1 ? c.Number(1) : kDefaultAutoplaySeconds;
  pilot::Outcome out = pilot::Autoplay(c.rt(), [&] { c.Frame(); }, timeout);
  c.out() << out.summary << std::endl;
  if (out.kind == pilot::Outcome::Kind::TimedOut || out.kind == pilot::Outcome::Kind::NothingToPlay)
    throw LineFailed{out.summary};
}

void CheckPilot(LineContext& c) {
  c.Number(1, 0.001, 86400);
  if (c.count() == 2 && c.arg(2).empty()) throw LineBad{"pilot: the picture needs a file name"};
}

// As autoplay, for a stretch of play: the pilot lets go after SECONDS, the level still going;
// with FILE the window's picture is taken first, the controls still held (the hose spraying).
void Pilot(LineContext& c) {
  std::function<void()> picture;
  if (c.count() == 2) picture = [&] { Screenshot(c, c.arg(2)); };
  pilot::Outcome out = pilot::Autoplay(c.rt(), [&] { c.Frame(); }, c.Number(1), picture);
  if (out.kind == pilot::Outcome::Kind::NothingToPlay) throw LineFailed{out.summary};
  if (out.kind == pilot::Outcome::Kind::TimedOut)
    out.summary = "pilot: played " + c.arg(1) + " s of game time; the level goes on";
  c.out() << out.summary << std::endl;
}

}  // namespace runner::lines
