// The runner's `autoplay [TIMEOUT]` and `pilot SECONDS` lines.
#include <optional>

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

void CheckPilot(LineContext& c) {
  c.Number(1, 0.001, 86400);
  if (c.count() >= 2 && c.arg(2).empty()) throw LineBad{"pilot: the picture needs a file name"};
  if (c.count() == 3 && !IsFieldPath(c.arg(3)))
    throw LineBad{"pilot: " + Quote(c.arg(3)) + " is not TYPE.FIELD or TYPE.FIELD[i]"};
}

// As autoplay, for a stretch of play: the pilot lets go after SECONDS, the level still going.
// With FILE the window's picture is taken first, the controls still held (the hose spraying),
// or at the level's end when it comes sooner; with TYPE.FIELD too, at the first frame that
// field changes (a hit landing), so the picture catches a moment rather than a time.
void Pilot(LineContext& c) {
  const bool wantPicture = c.count() >= 2;
  std::optional<LineFailed> pictureFailed;  // raised once the pilot has let go
  bool taken = false;
  auto picture = [&] {
    if (taken) return;
    taken = true;
    try {
      Screenshot(c, c.arg(2));
    } catch (const LineFailed& e) {
      pictureFailed = e;
    }
  };
  auto shown = [&] { return FieldShown(c.rt(), c.arg(3)); };
  const std::string before = c.count() == 3 ? shown() : std::string();
  auto frame = [&] {
    c.Frame();
    if (c.count() == 3 && !taken && shown() != before) picture();
  };
  std::function<void()> atTimeout;
  if (wantPicture) atTimeout = picture;
  pilot::Outcome out = pilot::Autoplay(c.rt(), frame, c.Number(1), atTimeout);
  if (out.kind == pilot::Outcome::Kind::NothingToPlay) throw LineFailed{out.summary};
  if (out.kind == pilot::Outcome::Kind::TimedOut)
    out.summary = "pilot: played " + c.arg(1) + " s of game time; the level goes on";
  c.out() << out.summary << std::endl;
  if (wantPicture) picture();  // the level ended first: its end, then
  if (pictureFailed) throw *pictureFailed;
}

}  // namespace runner::lines
