#pragma once
// Makes a level's scene objects from its data: the drawn models, the colliders and the nav
// mesh all come from the same parts. Geometry and props go under "Level/Geometry", spawn
// points under "Level/Spawns", zones under "Level/Zones", paths (a child per point) under
// "Level/Paths" and road nodes under "Level/Roads", each object named as in the file.
#include "platform/engine/engine.h"
#include "platform/level/level_data.h"
#include "platform/navigation/nav_mesh.h"

// The nav mesh input of a built level: every static part with a nav area, in world space.
NavMeshGeometry CollectNavGeometry(GameObject& levelRoot, const LevelData& level);

// Builds the level into the active scene and bakes its nav mesh (when the data asks for one);
// returns the root. A bake that fails is logged and leaves the level without a nav mesh.
GameObject& BuildLevel(Runtime& rt, const LevelData& level);
