// The runner's `autoplay [TIMEOUT]` line.
#include "app/pilot/pilot.h"
#include "app/runner/commands.h"

namespace runner::lines {

namespace {
// Seconds of game time, not wall-clock time, used when the line gives no number.
constexpr double kDefaultAutoplaySeconds = 600;
}

void CheckAutoplay(LineContext& c) {
  if (c.count() == 1) c.Number(1, 0.001, 86400);
}

void Autoplay(LineContext& c) {
  double timeout = c.count() == 1 ? c.Number(1) : kDefaultAutoplaySeconds;
  pilot::Outcome out = pilot::Autoplay(c.rt(), [&] { c.Frame(); }, timeout);
  // Printed before the throw below, so the summary appears even when the line fails; a lost level
  // does not fail it.
  c.out() << out.summary << std::endl;
  if (out.kind == pilot::Outcome::Kind::TimedOut || out.kind == pilot::Outcome::Kind::NothingToPlay)
    throw LineFailed{out.summary};
}

}  // namespace runner::lines
