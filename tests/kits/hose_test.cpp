// The hose's stream: an arc under gravity that comes down on the fire it is given, from a
// hover above it, from the ground beside it and from below a roof; beyond its reach it falls
// short on the way rather than spraying into the sky.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/kits/effects/fire_effect.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/render/render_types.h"
#include "tests/support/runtime_fixture.h"

namespace {

class HoseTest : public RuntimeTest {
 protected:
  HoseTest() {
    InstallRender(rt());
    rt().BeginConstruction();
    GameObject& hero = MakeObject("Hero");
    hose_ = &MakeObject("Hose", &hero.transform()).AddComponent<HoseEffect>();
    GameObject& w = MakeObject("Water", &hose_->transform());
    water_ = &w.AddComponent<ParticleSystem>();
    water_->emissionRate = 80;
    water_->simulationSpace = ParticleSystemSimulationSpace::World;
    water_->gravityModifier = 1;
    water_->shapeAngle = 3;
    water_->shapeRadius = 0.08f;
    w.SetActive(false);
    hose_->water = Ref(water_);
    fire_ = &MakeObject("Fire").AddComponent<FireEffect>();
    hose_->fire = Ref(fire_);
    rt().EndConstruction();
  }

  // Sprays from `nozzle` (the hero facing +z) at a fire at `fire` for a while; the nearest any
  // drop came to where the water should land, and the highest it rose.
  std::pair<float, float> Spray(Vector3 nozzle, Vector3 fire) {
    hose_->transform().SetPosition(nozzle);
    fire_->transform().SetPosition(fire);
    hose_->spraying = true;
    const Vector3 target = fire + Vector3::up() * hose_->aimHeight;
    float nearest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 150; ++i) {
      StepFrames(1);
      for (const Particle& p : water_->particles()) {
        nearest = std::min(nearest, Vector3::Distance(p.position, target));
        highest = std::max(highest, p.position.y);
      }
    }
    return {nearest, highest};
  }

  HoseEffect* hose_ = nullptr;
  ParticleSystem* water_ = nullptr;
  FireEffect* fire_ = nullptr;
};

TEST_F(HoseTest, TheArcComesDownOnTheFire) {
  struct Case {
    const char* where;
    Vector3 nozzle, fire;
  };
  for (const Case& c : {Case{"hovering off and above it", {0, 30, 0}, {9, 25, 8}},
                        Case{"hovering straight above it", {0, 12, 0}, {0, 0, 1}},
                        Case{"standing beside it", {0, 1.3f, 0}, {2, 0, 10}},
                        Case{"standing below a roof", {0, 1.3f, 0}, {0, 18, 12}},
                        Case{"behind the hero", {0, 6, 0}, {-4, 0, -12}}}) {
    const auto [nearest, highest] = Spray(c.nozzle, c.fire);
    EXPECT_LT(nearest, 1.0f) << c.where;
    // The stream rises no higher than an arc needs: never off into the sky.
    EXPECT_LT(highest, std::max(c.nozzle.y, c.fire.y) + 4) << c.where;
    water_->Clear();
  }
}

TEST_F(HoseTest, AFireOutOfReachGetsTheStrongestJetThatWayAndTheWaterFallsShort) {
  const Vector3 fire{0, 0, 120};
  const auto [nearest, highest] = Spray({0, 1.3f, 0}, fire);
  EXPECT_GT(nearest, 10.0f);
  EXPECT_NEAR(water_->startSpeed, hose_->maxSpeed, 0.01f);
  for (const Particle& p : water_->particles()) EXPECT_GT(p.velocity.z, 0);  // toward it
  // Spraying stops the stream.
  hose_->spraying = false;
  StepFrames(2);
  EXPECT_FALSE(water_->gameObject().activeSelf());
}

}  // namespace
