#pragma once
// The streets a driver sees, and a way along them: the level's road network is a grid of
// straight streets, and a route goes from wherever the car stands onto the nearest sensible
// street, along the streets through their crossings, and off again to the goal. It keeps to the
// lane the traffic keeps to and prefers fewer turns and no turning round at the start.
#include <vector>

#include "platform/engine/engine.h"

namespace pilot {

struct Street {
  bool northSouth = true;  // runs along z at x = `at`; otherwise along x at z = `at`
  float at = 0;
  float from = 0, to = 0;  // its ends along its length, from < to
  float halfWidth = 5;
};

// The streets of the loaded scene's road network (its level's road nodes): every run of
// straight, axis-aligned links that line up, as wide as its road.
std::vector<Street> RoadStreets(Runtime& rt);

// The side of the street the traffic keeps to, from cars seen moving on it (where each is and
// its velocity): 1 the right of their way, -1 the left, 0 when none tells.
float KeptSide(const std::vector<Street>& streets, const std::vector<std::pair<Vector3, Vector3>>& movers);

struct RouteOptions {
  float laneOffset = 2.5f;   // metres right of a street's centre line (negative: left)
  float offRoadCost = 3.0f;  // a metre off the streets counts as this many on them
  float turnCost = 15.0f;    // metres a turn at a crossing is worth
  float turnRoundCost = 40.0f;  // metres it is worth to set off against the car's heading
};

// The corners of a route on the ground (y = 0), from `from` to `to`; a straight line when no
// street helps. `heading` is the way the car faces.
std::vector<Vector3> PlanRoute(const std::vector<Street>& streets, Vector3 from, Vector3 heading, Vector3 to,
                               const RouteOptions& options = {});

}  // namespace pilot
