#pragma once
// The templates of the city's traffic cars and pedestrians, as the city scenes hand them to
// AIContoller: a car that drives itself on the road nodes and a person who walks the nav
// mesh, each with a DespawnWhenFar that gives its place back.
#include "platform/engine/engine.h"

namespace scenes {

// `drawn`: the composite models of data/models ("car", "pedestrian"); otherwise one plain
// shape each (tests and benchmarks that need no model files). `police`: a patrol car with a
// light bar and its siren going.
PrefabRef TrafficCarTemplate(bool drawn = true, bool police = false);
PrefabRef PedestrianTemplate(bool drawn = true);

}  // namespace scenes
