/*
 * Holds the points of lines and trails, and keeps the lists through which a LineService reaches
 * them. Both kinds of renderer add themselves to their list in Awake and leave it in the
 * destructor, with listed_ recording whether they are on it. A line's points stay as they were
 * set, while a trail's are renewed by LineService::Render, which passes the game time to Sample
 * for each enabled trail.
 */
#include "platform/render/line_renderers.h"

#include <algorithm>

#include "platform/engine/facades.h"

namespace {
// Null when there is no current runtime or when it has no LineService; the destructors then have
// no list to leave.
LineService* ServiceIfAny() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindService<LineService>() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- line

void LineRenderer::Bind(MethodTable<LineRenderer>& m) {
  m.Add("SetPositionCount", &LineRenderer::SetPositionCount);
  m.Field("startWidth", &LineRenderer::startWidth);
  m.Field("endWidth", &LineRenderer::endWidth);
  m.Field("startColor", &LineRenderer::startColor);
  m.Field("endColor", &LineRenderer::endColor);
  m.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  m.Field("loop", &LineRenderer::loop);
  // The private vector itself is bound, and positionCount() reads its size, so there is no
  // separate count to keep in step.
  m.Field("positions", &LineRenderer::positions_);
}

LineRenderer::~LineRenderer() {
  if (!listed_) return;
  // The list holds raw pointers and owns nothing, so a renderer that stayed on it would leave a
  // dangling entry.
  if (LineService* s = ServiceIfAny()) std::erase(s->lines_, this);
}

void LineRenderer::Awake() {
  // A second Awake must not add a second entry, or lines() would show the same line twice.
  if (listed_) return;
  listed_ = true;
  runtime().Service<LineService>().lines_.push_back(this);
}

void LineRenderer::SetPositionCount(int count) {
  // Clamped before the cast because a negative count would wrap to a huge size_t; -3 empties the
  // line instead.
  positions_.resize(static_cast<size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)]
                                               : Vector3{};
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<Vector3> out;
  out.reserve(positions_.size());
  for (Vector3 p : positions_) out.push_back(transform().TransformPoint(p));
  return out;
}

// ---------------------------------------------------------------- trail

void TrailRenderer::Bind(MethodTable<TrailRenderer>& m) {
  m.Add("Clear", &TrailRenderer::Clear);
  m.Field("time", &TrailRenderer::time);
  m.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  m.Field("startWidth", &TrailRenderer::startWidth);
  m.Field("endWidth", &TrailRenderer::endWidth);
  m.Field("startColor", &TrailRenderer::startColor);
  m.Field("endColor", &TrailRenderer::endColor);
  m.Field("emitting", &TrailRenderer::emitting);
  m.Field("autodestruct", &TrailRenderer::autodestruct);
}

TrailRenderer::~TrailRenderer() {
  if (!listed_) return;
  if (LineService* s = ServiceIfAny()) std::erase(s->trails_, this);
}

void TrailRenderer::Awake() {
  // A trail listed twice would be sampled twice a frame.
  if (listed_) return;
  listed_ = true;
  runtime().Service<LineService>().trails_.push_back(this);
}

Vector3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? points_[static_cast<size_t>(index)].position
                                               : Vector3{};
}

Color TrailRenderer::ColorAt(float along) const {
  // Unclamped, so `along` is expected to be within 0 to 1; beyond that the colour runs past
  // endColor.
  auto lerp = [along](float a, float b) { return Mathf::LerpUnclamped(a, b, along); };
  return {lerp(startColor.r, endColor.r), lerp(startColor.g, endColor.g),
          lerp(startColor.b, endColor.b), lerp(startColor.a, endColor.a)};
}

void TrailRenderer::Sample(float now) {
  // A zero or negative time expires the points already laid and, through the check on `life`
  // below, stops new ones.
  const float life = std::max(0.0f, time);
  // Points are laid oldest first, so the expired ones are a prefix.
  const bool hadPoints = !points_.empty();
  auto alive = std::find_if(points_.begin(), points_.end(),
                            [&](const Point& p) { return now - p.born < life; });
  points_.erase(points_.begin(), alive);
  // Idle for a whole trail's time: nothing left to show.
  if (autodestruct && hadPoints && points_.empty()) {
    // This comes before laying a point, so even an emitting trail goes once it has stood still for
    // its whole life. hadPoints spares a trail that has not laid a point yet.
    runtime().Destroy(&gameObject());
    return;
  }
  if (emitting && life > 0) {
    const Vector3 here = transform().position();
    // With a step of 0 a point is laid on every call, even at rest, as a distance of 0 passes the
    // >= test.
    const float step = std::max(0.0f, minVertexDistance);
    if (points_.empty() || Vector3::Distance(points_.back().position, here) >= step)
      points_.push_back({here, now});
  }
}

// ---------------------------------------------------------------- service

void LineService::Render(Runtime& rt) {
  const float now = static_cast<float>(rt.time());
  // By index: an auto-destructing trail is only marked here, its object goes at frame end.
  for (size_t i = 0; i < trails_.size(); ++i) {
    TrailRenderer* t = trails_[i];
    if (t && !t->destroyed() && t->isActiveAndEnabled()) t->Sample(now);
  }
}
