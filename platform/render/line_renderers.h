#pragma once
// Lines drawn in the world: a LineRenderer through the points it is given (ropes, aim lines,
// beams), and a TrailRenderer that leaves a fading ribbon behind a moving object (a thrown
// axe, a flying hero). The window draws both as flat ribbons facing the camera, their width
// and colour running from the start values at the first point to the end values at the last.
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_info.h"

class LineRenderer : public Behaviour {
 public:
  // Scene data.
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor = Color::white(), endColor = Color::white();
  bool useWorldSpace = true;  // false: points are in this object's space
  bool loop = false;          // joins the last point back to the first

  static void Bind(MethodTable<LineRenderer>& m);
  ~LineRenderer() override;
  void Awake() override;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // New points start at the origin; fewer drops the last ones.
  void SetPositionCount(int count);
  void SetPosition(int index, Vector3 p);  // an index out of range is ignored
  Vector3 GetPosition(int index) const;    // zero out of range
  void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
  const std::vector<Vector3>& positions() const { return positions_; }
  // The points in world space, as the window draws them.
  std::vector<Vector3> WorldPositions() const;

 private:
  std::vector<Vector3> positions_;
  bool listed_ = false;
};

class TrailRenderer : public Behaviour {
 public:
  // Scene data.
  float time = 0.5f;              // seconds a point lives
  float minVertexDistance = 0.1f;  // how far the object moves before a new point is laid
  float startWidth = 0.2f, endWidth = 0;
  Color startColor = Color::white(), endColor{1, 1, 1, 0};
  bool emitting = true;  // off: no new points; the trail left behind fades on
  bool autodestruct = false;  // destroys the object once its last point has faded

  struct Point {
    Vector3 position;
    float born = 0;  // game time it was laid
  };

  static void Bind(MethodTable<TrailRenderer>& m);
  ~TrailRenderer() override;
  void Awake() override;
  void OnDisable() override { Clear(); }

  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  Vector3 GetPosition(int index) const;  // oldest first; zero out of range
  const std::vector<Point>& points() const { return points_; }
  // Width and colour along the trail: 0 at the object (newest), 1 at the oldest point.
  float WidthAt(float along) const { return Mathf::LerpUnclamped(startWidth, endWidth, along); }
  Color ColorAt(float along) const;

  // Lays a point when the object has moved far enough and drops old ones (the render
  // service calls it every frame, at game time `now`).
  void Sample(float now);

 private:
  std::vector<Point> points_;
  bool listed_ = false;
};

// Every line and trail of the runtime; trails are sampled once a frame after LateUpdate.
class LineService : public FrameService {
 public:
  void Render(Runtime& rt) override;
  const std::vector<LineRenderer*>& lines() const { return lines_; }
  const std::vector<TrailRenderer*>& trails() const { return trails_; }

 private:
  friend class LineRenderer;
  friend class TrailRenderer;
  std::vector<LineRenderer*> lines_;
  std::vector<TrailRenderer*> trails_;
};
