#include "app/pilot/street_route.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "platform/level/level_components.h"

namespace pilot {
namespace {

constexpr float kSame = 0.05f;  // metres within which two points on the ground are one

struct P {
  float x = 0, z = 0;
};
float Dist(P a, P b) { return std::hypot(a.x - b.x, a.z - b.z); }
P At(const Street& s, float t) { return s.northSouth ? P{s.at, t} : P{t, s.at}; }
float Along(const Street& s, P p) { return s.northSouth ? p.z : p.x; }
// The point of the street nearest to `p`.
float Project(const Street& s, P p) { return std::clamp(Along(s, p), s.from, s.to); }

// The crossings, ends and the two given points, and the pieces of street between them.
struct Graph {
  std::vector<P> nodes;
  struct Edge {
    int to;
    int street;
    float length;
  };
  std::vector<std::vector<Edge>> edges;

  int Node(P p) {
    for (size_t i = 0; i < nodes.size(); ++i)
      if (Dist(nodes[i], p) < kSame) return static_cast<int>(i);
    nodes.push_back(p);
    edges.emplace_back();
    return static_cast<int>(nodes.size() - 1);
  }
};

Graph Build(const std::vector<Street>& streets, P entry, int entryStreet, P exit, int exitStreet, int& entryNode,
            int& exitNode) {
  Graph g;
  std::vector<std::vector<std::pair<float, int>>> on(streets.size());
  auto add = [&](size_t s, P p) { on[s].push_back({Along(streets[s], p), g.Node(p)}); };
  for (size_t i = 0; i < streets.size(); ++i) {
    const Street& s = streets[i];
    add(i, At(s, s.from));
    add(i, At(s, s.to));
    for (size_t j = 0; j < streets.size(); ++j) {
      const Street& o = streets[j];
      if (o.northSouth == s.northSouth) continue;
      if (o.at < s.from - kSame || o.at > s.to + kSame || s.at < o.from - kSame || s.at > o.to + kSame) continue;
      add(i, At(s, o.at));
    }
  }
  add(static_cast<size_t>(entryStreet), entry);
  entryNode = g.Node(entry);
  add(static_cast<size_t>(exitStreet), exit);
  exitNode = g.Node(exit);
  for (size_t i = 0; i < streets.size(); ++i) {
    auto& list = on[i];
    std::sort(list.begin(), list.end());
    for (size_t k = 1; k < list.size(); ++k) {
      const int a = list[k - 1].second, b = list[k].second;
      const float len = list[k].first - list[k - 1].first;
      if (a == b || len < kSame) continue;
      g.edges[static_cast<size_t>(a)].push_back({b, static_cast<int>(i), len});
      g.edges[static_cast<size_t>(b)].push_back({a, static_cast<int>(i), len});
    }
  }
  return g;
}

struct Found {
  float cost = INFINITY;
  std::vector<int> nodes;    // entry ... exit
  std::vector<int> streets;  // the street of each piece between them
};

// Cheapest way from `entry` to `exit`: length, a price for each turn, and one for setting off
// against `heading`. A state is a node and the street it was reached along.
Found Cheapest(const Graph& g, const std::vector<Street>& streets, int entry, int exit, P heading,
               const RouteOptions& o) {
  const size_t n = g.nodes.size(), states = n * (streets.size() + 1);
  auto id = [&](int node, int street) { return static_cast<size_t>(node) * (streets.size() + 1) + static_cast<size_t>(street + 1); };
  std::vector<float> cost(states, INFINITY);
  std::vector<size_t> back(states, states);
  using Item = std::pair<float, size_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  cost[id(entry, -1)] = 0;
  open.push({0, id(entry, -1)});
  size_t best = states;
  while (!open.empty()) {
    auto [c, s] = open.top();
    open.pop();
    if (c > cost[s]) continue;
    const int node = static_cast<int>(s / (streets.size() + 1));
    const int street = static_cast<int>(s % (streets.size() + 1)) - 1;
    if (node == exit) {
      best = s;
      break;
    }
    for (const Graph::Edge& e : g.edges[static_cast<size_t>(node)]) {
      float step = e.length;
      const P a = g.nodes[static_cast<size_t>(node)], b = g.nodes[static_cast<size_t>(e.to)];
      if (street < 0) {
        if ((b.x - a.x) * heading.x + (b.z - a.z) * heading.z < 0) step += o.turnRoundCost;
      } else if (street != e.street) {
        step += o.turnCost;
      }
      const size_t t = id(e.to, e.street);
      if (c + step < cost[t]) {
        cost[t] = c + step;
        back[t] = s;
        open.push({cost[t], t});
      }
    }
  }
  Found f;
  if (best == states) return f;
  f.cost = cost[best];
  for (size_t s = best; s != states; s = back[s]) {
    f.nodes.push_back(static_cast<int>(s / (streets.size() + 1)));
    f.streets.push_back(static_cast<int>(s % (streets.size() + 1)) - 1);
  }
  std::reverse(f.nodes.begin(), f.nodes.end());
  std::reverse(f.streets.begin(), f.streets.end());
  f.streets.erase(f.streets.begin());  // the entry was reached along no street
  return f;
}

}  // namespace

std::vector<Street> RoadStreets(Runtime& rt) {
  // Each straight, axis-aligned link of the network is a piece of street; pieces that line up
  // and meet are one street.
  std::vector<Street> pieces;
  for (RoadNode* node : rt.FindObjectsOfType<RoadNode>(true)) {
    const Vector3 a = node->transform().position();
    for (const Ref<RoadNode>& next : node->next) {
      if (!next) continue;
      const Vector3 b = next->transform().position();
      const bool northSouth = std::abs(a.x - b.x) < kSame, eastWest = std::abs(a.z - b.z) < kSame;
      if (northSouth == eastWest) continue;  // a slanting link, or none at all
      Street piece;
      piece.northSouth = northSouth;
      piece.at = northSouth ? (a.x + b.x) / 2 : (a.z + b.z) / 2;
      piece.from = northSouth ? std::min(a.z, b.z) : std::min(a.x, b.x);
      piece.to = northSouth ? std::max(a.z, b.z) : std::max(a.x, b.x);
      piece.halfWidth = node->width / 2;
      pieces.push_back(piece);
    }
  }
  // The north-south streets first, west to east, then the east-west ones, south to north.
  std::sort(pieces.begin(), pieces.end(), [](const Street& l, const Street& r) {
    if (l.northSouth != r.northSouth) return l.northSouth;
    if (std::abs(l.at - r.at) >= kSame) return l.at < r.at;
    return l.from < r.from;
  });
  std::vector<Street> streets;
  for (const Street& p : pieces) {
    Street* last = streets.empty() ? nullptr : &streets.back();
    if (last && last->northSouth == p.northSouth && std::abs(last->at - p.at) < kSame &&
        p.from <= last->to + kSame) {
      last->to = std::max(last->to, p.to);
      last->halfWidth = std::max(last->halfWidth, p.halfWidth);
    } else {
      streets.push_back(p);
    }
  }
  return streets;
}

float KeptSide(const std::vector<Street>& streets, const std::vector<std::pair<Vector3, Vector3>>& movers) {
  int right = 0, left = 0;
  for (const auto& [at, velocity] : movers) {
    for (const Street& s : streets) {
      const float across = s.northSouth ? at.x - s.at : at.z - s.at;
      const float along = s.northSouth ? at.z : at.x;
      const float speed = s.northSouth ? velocity.z : velocity.x;
      const float sideways = s.northSouth ? velocity.x : velocity.z;
      // On this street, off its middle, and running along it.
      if (std::abs(across) > s.halfWidth || std::abs(across) < 0.5f || along < s.from || along > s.to) continue;
      if (std::abs(speed) < 1 || std::abs(sideways) > std::abs(speed) * 0.5f) continue;
      // The right of a way along +z is +x; of a way along +x, -z.
      const float rightOf = s.northSouth ? (speed > 0 ? 1.0f : -1.0f) : (speed > 0 ? -1.0f : 1.0f);
      (across * rightOf > 0 ? right : left) += 1;
      break;
    }
  }
  return right > left ? 1.0f : left > right ? -1.0f : 0.0f;
}

std::vector<Vector3> PlanRoute(const std::vector<Street>& streets, Vector3 from3, Vector3 heading3, Vector3 to3,
                               const RouteOptions& o) {
  const P from{from3.x, from3.z}, to{to3.x, to3.z};
  P heading{heading3.x, heading3.z};
  const float hl = std::hypot(heading.x, heading.z);
  heading = hl > 1e-4f ? P{heading.x / hl, heading.z / hl} : P{};
  // Straight across when that is cheapest (or nothing else is there).
  float bestCost = Dist(from, to) * o.offRoadCost;
  std::vector<P> street;       // entry, turns, exit
  for (size_t i = 0; i < streets.size(); ++i)
    for (size_t j = 0; j < streets.size(); ++j) {
      const P entry = At(streets[i], Project(streets[i], from)), exit = At(streets[j], Project(streets[j], to));
      const float off = (Dist(from, entry) + Dist(exit, to)) * o.offRoadCost;
      if (off >= bestCost) continue;
      int en = 0, ex = 0;
      const Graph g = Build(streets, entry, static_cast<int>(i), exit, static_cast<int>(j), en, ex);
      const Found f = Cheapest(g, streets, en, ex, heading, o);
      if (off + f.cost >= bestCost) continue;
      bestCost = off + f.cost;
      street.clear();
      // Keep the entry, the exit, and the nodes where the way turns.
      for (size_t k = 0; k < f.nodes.size(); ++k) {
        const bool turn = k > 0 && k + 1 < f.nodes.size() && f.streets[k - 1] != f.streets[k];
        if (k == 0 || k + 1 == f.nodes.size() || turn) {
          street.push_back(g.nodes[static_cast<size_t>(f.nodes[k])]);
        }
      }
    }
  std::vector<Vector3> route{{from.x, 0, from.z}};
  if (street.size() >= 2) {
    // The right-hand lane: each point moves right of the pieces it joins.
    auto right = [](P a, P b) {
      const float l = std::max(Dist(a, b), 1e-4f);
      return P{(b.z - a.z) / l, -(b.x - a.x) / l};
    };
    std::vector<P> lane = street;
    for (size_t k = 0; k < street.size(); ++k) {
      P shift{};
      if (k > 0) {
        const P r = right(street[k - 1], street[k]);
        shift = {shift.x + r.x, shift.z + r.z};
      }
      if (k + 1 < street.size()) {
        const P r = right(street[k], street[k + 1]);
        shift = {shift.x + r.x, shift.z + r.z};
      }
      lane[k] = {street[k].x + shift.x * o.laneOffset, street[k].z + shift.z * o.laneOffset};
    }
    // Into the lane at a slant, a little down the street, rather than square across it.
    const float in = Dist(street[0], street[1]);
    const float slant = std::min(in / 2, Dist(from, street[0]) * 1.5f + 4);
    lane[0] = {lane[0].x + (street[1].x - street[0].x) / std::max(in, 1e-4f) * slant,
               lane[0].z + (street[1].z - street[0].z) / std::max(in, 1e-4f) * slant};
    // An entry or exit right beside the car or the goal is no corner worth driving to.
    const float near = std::abs(o.laneOffset) + 1.5f;
    for (size_t k = 0; k < lane.size(); ++k) {
      if (k == 0 && Dist(lane[k], from) < near) continue;
      if (k + 1 == lane.size() && Dist(lane[k], to) < near) continue;
      route.push_back({lane[k].x, 0, lane[k].z});
    }
  }
  route.push_back({to.x, 0, to.z});
  return route;
}

}  // namespace pilot
