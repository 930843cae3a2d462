#pragma once
// Bullet on its own, set up as the physics facade sets it up, for the benchmarks that compare
// the two: the default configuration, a dynamic AABB tree, the sequential solver, 9.81 down.
#include <btBulletDynamicsCommon.h>

struct RawBulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  RawBulletWorld() { world.setGravity(btVector3(0, -9.81f, 0)); }
};
