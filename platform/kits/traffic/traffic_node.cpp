/*
 * Holds the links of the road graph, picks a car's next node from them and builds the graph from a
 * level's road nodes. LinkTo writes both ends of a link, which lets Choose work the same in either
 * direction by swapping the two lists. BuildTrafficNetwork makes its links through LinkTo too.
 */
#include "platform/kits/traffic/traffic_node.h"

#include "platform/engine/facades.h"
#include "platform/kits/traffic/traffic_random.h"
#include "platform/level/level_components.h"
#include "platform/physics/collider.h"

void TrafficNode::Bind(MethodTable<TrafficNode>& m) {
  m.Field("previousNode", &TrafficNode::previousNode);
  m.Field("nextNode", &TrafficNode::nextNode);
  m.Field("nextNodes", &TrafficNode::nextNodes);
  m.Field("previousNodes", &TrafficNode::previousNodes);
  m.Field("widthDistance", &TrafficNode::widthDistance, {Unit::Metres, 0, 50});
  m.Field("mode", &TrafficNode::mode);
}

void TrafficNode::LinkTo(TrafficNode& to) {
  if (&to == this) return;
  for (auto& n : nextNodes)
    if (n.get() == &to) return;
  nextNodes.push_back(Ref(&to));
  to.previousNodes.push_back(Ref(this));
  // The first link made becomes the main chain, so the order of linking matters; later links only
  // add branches.
  if (!nextNode) nextNode = Ref(&to);
  if (!to.previousNode) to.previousNode = Ref(this);
}

TrafficNode* TrafficNode::Choose(bool forward, const TrafficNode* from) const {
  const auto& links = forward ? nextNodes : previousNodes;
  // A small fixed buffer: junctions have a handful of ways.
  TrafficNode* ways[8];
  int n = 0;
  // Empty references and the node the car came from are passed over, and ways beyond the eighth
  // are ignored.
  for (const auto& l : links)
    if (TrafficNode* t = l.get(); t && t != from && n < 8) ways[n++] = t;
  if (n == 0) {
    // A dead end: turn back the way the car came, or take any way at all.
    if (from) return const_cast<TrafficNode*>(from);
    const auto& other = forward ? previousNodes : nextNodes;
    for (const auto& l : other)
      if (l) return l.get();
    return nullptr;
  }
  // A single way takes no random draw, so plain road does not advance the random stream.
  return ways[n == 1 ? 0 : TrafficRandom::Range(0, n)];
}

std::vector<TrafficNode*> BuildTrafficNetwork(GameObject& levelRoot, int layer) {
  std::vector<TrafficNode*> made;
  Transform* roads = levelRoot.transform().Find("Roads");
  if (!roads) return made;
  std::vector<RoadNode*> from;
  for (Transform* c : roads->children()) {
    RoadNode* road = c->gameObject().GetComponent<RoadNode>();
    if (!road) continue;
    GameObject& go = c->gameObject();
    go.layer = layer;
    auto& node = go.AddComponent<TrafficNode>();
    // A road 8 m wide gives 2 m off the centre line.
    node.widthDistance = road->width * 0.25f;  // the middle of a lane of a two-lane road
    node.mode = road->mode;
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 1.0f;
    made.push_back(&node);
    from.push_back(road);
  }
  // Linking waits for a second pass because a road may lead to one whose TrafficNode is added
  // later in the first. The two lists run in step, so made[i] belongs to from[i].
  for (size_t i = 0; i < from.size(); ++i)
    for (const auto& to : from[i]->next)
      if (to)
        if (auto* t = to->gameObject().GetComponent<TrafficNode>()) made[i]->LinkTo(*t);
  return made;
}
