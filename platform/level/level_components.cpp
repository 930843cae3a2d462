/*
 * Publishes the fields of the level's components by name and holds the little they do at run time.
 * A zone keeps its counts from the trigger callbacks, and a route reads its points from its
 * children.
 */
#include "platform/level/level_components.h"

#include "platform/engine/facades.h"
#include "platform/physics/collider.h"

void Level::Bind(MethodTable<Level>& m) {
  m.Field("levelName", &Level::levelName);
  m.Field("file", &Level::file);
  m.Field("ok", &Level::ok);
  m.Field("navMeshBaked", &Level::navMeshBaked);
}

void Zone::Bind(MethodTable<Zone>& m) {
  m.Field("zoneName", &Zone::zoneName);
  m.Field("logEntries", &Zone::logEntries);
  m.Field("entered", &Zone::entered);
  m.Field("occupants", &Zone::occupants);
  m.Field("lastEntered", &Zone::lastEntered);
}

void Zone::OnTriggerEnter(Collider& other) {
  ++entered;
  ++occupants;
  lastEntered = other.gameObject().name;
  if (logEntries) Debug::Log("zone " + zoneName + " entered by " + lastEntered);
}

void Zone::OnTriggerExit(Collider&) {
  // An exit without a counted entry must not take the count below zero.
  if (occupants > 0) --occupants;
}

void Route::Bind(MethodTable<Route>& m) { m.Field("loop", &Route::loop); }

// Read afresh on each call, so children moved, added or removed since the last one show up.
std::vector<Vector3> Route::points() const {
  std::vector<Vector3> out;
  for (Transform* c : transform().children()) out.push_back(c->position());
  return out;
}

void RoadNode::Bind(MethodTable<RoadNode>& m) {
  m.Field("next", &RoadNode::next);
  m.Field("width", &RoadNode::width, {Unit::Metres, 1, 100});
  m.Field("mode", &RoadNode::mode);
}
