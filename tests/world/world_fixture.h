#pragma once
// A fresh runtime with the game's platform services and types, as the host starts it.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/render.h"
#include "scenes/game_setup.h"
#include "tests/support/runtime_fixture.h"

class WorldTest : public RuntimeTest {
 protected:
  WorldTest() {
    scenes::RegisterComponentTypes();
    scenes::InstallPlatformServices(rt());
  }
  InputService& input() { return rt().Service<InputService>(); }
  GameObject& Player(Vector3 at, const std::string& name = "Hero") {
    GameObject& p = MakeObject(name);
    p.tag = "Player";
    p.transform().SetPosition(at);
    return p;
  }
};

// Vectors within a tolerance, with the values in the failure message.
inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-3f) {
  if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}
