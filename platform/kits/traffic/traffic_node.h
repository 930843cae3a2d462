#pragma once
// The traffic network: a road node carries its neighbours both ways. `nextNode` and
// `previousNode` are the main chain; a junction has more in `nextNodes` / `previousNodes`.
// Cars keep `widthDistance` off the centre line; on a "TwoWay" road the lanes run both
// ways, on any other mode every car drives toward the next nodes.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class TrafficNode : public Behaviour {
 public:
  // Scene data.
  Ref<TrafficNode> previousNode;
  Ref<TrafficNode> nextNode;
  std::vector<Ref<TrafficNode>> nextNodes;      // every node one may drive on to
  std::vector<Ref<TrafficNode>> previousNodes;  // every node that leads here
  float widthDistance = 2;
  std::string mode = "TwoWay";

  static void Bind(MethodTable<TrafficNode>& m);

  bool twoWay() const { return mode == "TwoWay"; }
  // Links this node on to `to` (both sides of the link are kept).
  void LinkTo(TrafficNode& to);
  // A node to drive on to, going forward (along next links) or back, other than `from`
  // unless it is the only way (a dead end turns round); null when the node has no links.
  TrafficNode* Choose(bool forward, const TrafficNode* from) const;
};

// Makes the level's road nodes (the platform RoadNodes under "Level/Roads") a traffic
// network: a TrafficNode and a small trigger sphere on each (on `layer`, for the spawner's
// overlap queries), linked as the level file says. Returns the nodes made.
std::vector<TrafficNode*> BuildTrafficNetwork(GameObject& levelRoot, int layer = 2);
