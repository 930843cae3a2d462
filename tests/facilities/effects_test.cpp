// Several materials per renderer, particle systems, trails and lines.
#include <gtest/gtest.h>

#include "platform/render/line_renderers.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/store/memory_store.h"
#include "tests/support/runtime_fixture.h"

namespace {
class EffectsTest : public RuntimeTest {
 protected:
  // As a scene builder makes it: the fields are set before it wakes.
  ParticleSystem& MakeEmitter(const char* name) {
    rt().BeginConstruction();
    auto& ps = MakeObject(name).AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.emissionRate = 10;
    ps.startLifetime = 2;
    rt().EndConstruction();
    return ps;
  }
};

TEST_F(EffectsTest, RenderersCarySeveralMaterialsWithTheirOwnKeywords) {
  auto body = std::make_shared<Material>("CarPaint");
  auto light = std::make_shared<Material>("BrakeLight");
  light->SetColor("_EmissionColor", {1, 0, 0, 1});
  Renderer& a = MakeObject("CarA").AddComponent<Renderer>();
  Renderer& b = MakeObject("CarB").AddComponent<Renderer>();
  a.SetSharedMaterials({body, light, nullptr});
  b.SetSharedMaterials({body, light});
  ASSERT_EQ(a.sharedMaterials().size(), 3u);
  EXPECT_EQ(a.sharedMaterials()[2]->name, "Default-Material");  // never a null slot
  EXPECT_EQ(a.FindMaterial("Light"), light);
  EXPECT_EQ(a.FindMaterial("Glass"), nullptr);
  EXPECT_EQ(a.emission(), Color::clear());  // glowing only with the keyword on

  // The brake light's keyword is per material: shared, it lights both cars.
  light->EnableKeyword("_EMISSION");
  EXPECT_EQ(b.emission(), Color(1, 0, 0, 1));
  // Own copies are made on first use and leave the shared ones alone.
  const auto& own = a.materials();
  own[1]->DisableKeyword("_EMISSION");
  EXPECT_EQ(own[1]->name, "BrakeLight (Instance)");
  EXPECT_EQ(a.emission(), Color::clear());
  EXPECT_EQ(b.emission(), Color(1, 0, 0, 1));
  EXPECT_EQ(&a.material(), own[0].get());
  // The first material can be swapped alone.
  a.SetSharedMaterial(body);
  EXPECT_EQ(a.sharedMaterial(), body);
  EXPECT_EQ(a.sharedMaterials().size(), 3u);
  a.SetSharedMaterials({});
  EXPECT_EQ(a.sharedMaterial(), nullptr);
  EXPECT_EQ(a.material().name, "Default-Material (Instance)");
}

TEST_F(EffectsTest, ParticlesAreEmittedAtTheirRateAndLiveTheirLifetime) {
  ParticleSystem& ps = MakeEmitter("Fire");
  StepSeconds(1);
  EXPECT_EQ(ps.particleCount(), 0);  // not playing: no particles
  ps.Play();
  EXPECT_TRUE(ps.isPlaying());
  StepSeconds(1);
  EXPECT_NEAR(ps.particleCount(), 10, 1);
  StepSeconds(2);
  EXPECT_NEAR(ps.particleCount(), 20, 1);  // as many die as are born
  for (const Particle& p : ps.particles()) EXPECT_LT(p.age, p.lifetime);

  // Stopping keeps the particles alive until they expire.
  ps.Stop();
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_GT(ps.particleCount(), 15);
  StepSeconds(2.1);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());

  // A paused system and a stopped game hold still.
  ps.Play();
  StepSeconds(0.5);
  const int held = ps.particleCount();
  ps.Pause();
  StepSeconds(1);
  EXPECT_EQ(ps.particleCount(), held);
  ps.Play();  // resumes
  rt().SetTimeScale(0);
  StepSeconds(1);
  EXPECT_EQ(ps.particleCount(), held);
  rt().SetTimeScale(1);
  StepSeconds(0.5);
  EXPECT_GT(ps.particleCount(), held);

  ps.Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(EffectsTest, OneShotBurstsLoopsCapsAndChildren) {
  // A one-shot: a burst, no rate, stops by itself once its particles die.
  ParticleSystem& pop = MakeEmitter("Catch");
  pop.looping = false;
  pop.duration = 0.5f;
  pop.emissionRate = 0;
  pop.burstCount = 30;
  pop.startLifetime = 1;
  pop.Play();
  StepFrames(1);
  EXPECT_EQ(pop.particleCount(), 30);
  StepSeconds(1.1);
  EXPECT_EQ(pop.particleCount(), 0);
  EXPECT_FALSE(pop.isPlaying());

  // A looping burst fires every cycle; the cap holds.
  ParticleSystem& confetti = MakeEmitter("Confetti");
  confetti.duration = 0.5f;
  confetti.emissionRate = 0;
  confetti.burstCount = 40;
  confetti.maxParticles = 100;
  confetti.Play();
  StepSeconds(1.1);
  EXPECT_EQ(confetti.particleCount(), 100);
  // A runaway rate fills up to the cap and no further, without stalling the frame.
  ParticleSystem& hose = MakeEmitter("Hose");
  hose.emissionRate = 1e9f;
  hose.maxParticles = 1 << 30;
  hose.Play();
  StepFrames(2);
  EXPECT_EQ(hose.particleCount(), ParticleSystem::kParticleLimit);

  // Play and Stop reach the layers below; deactivating clears; reactivating plays on awake.
  rt().BeginConstruction();
  auto& fire = MakeObject("FireEffect");
  std::vector<ParticleSystem*> layers;
  for (const char* n : {"Flames", "Smoke", "Sparks"}) {
    auto& child = MakeObject(n, &fire.transform());
    layers.push_back(&child.AddComponent<ParticleSystem>());
    layers.back()->playOnAwake = false;
  }
  auto& top = fire.AddComponent<ParticleSystem>();
  top.playOnAwake = false;
  rt().EndConstruction();
  top.Play();
  for (auto* l : layers) EXPECT_TRUE(l->isPlaying());
  StepSeconds(0.5);
  EXPECT_GT(layers[2]->particleCount(), 0);
  top.Stop(false);
  EXPECT_TRUE(layers[0]->isPlaying());
  for (auto* l : layers) l->playOnAwake = true;
  fire.SetActive(false);
  EXPECT_EQ(layers[2]->particleCount(), 0);
  EXPECT_FALSE(layers[2]->isPlaying());
  fire.SetActive(true);
  EXPECT_TRUE(layers[2]->isPlaying());
}

TEST_F(EffectsTest, LocalParticlesFollowTheEmitterWorldOnesStay) {
  ParticleSystem& local = MakeEmitter("Glow");
  ParticleSystem& world = MakeEmitter("Smoke");
  world.simulationSpace = ParticleSystemSimulationSpace::World;
  for (ParticleSystem* ps : {&local, &world}) {
    ps->startSpeed = 0;
    ps->emissionRate = 0;
    ps->Emit(5);
  }
  StepFrames(1);
  for (ParticleSystem* ps : {&local, &world}) ps->transform().SetPosition({10, 0, 0});
  StepFrames(1);
  for (const Particle& p : local.particles()) EXPECT_NEAR(p.position.x, 10, 1.01f);
  for (const Particle& p : world.particles()) EXPECT_NEAR(p.position.x, 0, 1.01f);
}

// The same run seed shows the same effect; another seed another one.
TEST_F(EffectsTest, ParticlesAreDeterministicUnderTheRunSeed) {
  auto sample = [&](uint32_t seed) {
    RuntimeConfig config;
    config.store = std::make_unique<MemoryStore>();
    config.seed = seed;
    Runtime run(std::move(config));
    auto& ps = run.CreateObject("Sparks").AddComponent<ParticleSystem>();
    ps.startSpeedVariation = 0.5f;
    ps.startSizeVariation = 0.5f;
    ps.emissionRate = 50;
    for (int i = 0; i < 30; ++i) run.Frame(1.0 / 60);
    std::vector<float> out;
    for (const Particle& p : ps.particles()) out.insert(out.end(), {p.position.x, p.position.y, p.size});
    return out;
  };
  const auto a = sample(7), b = sample(7), c = sample(8);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(EffectsTest, TrailsLayPointsAsTheyMoveAndFade) {
  auto& axe = MakeObject("Axe");
  auto& trail = axe.AddComponent<TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.5f;
  trail.emitting = false;
  StepFrames(1);
  EXPECT_EQ(trail.positionCount(), 0);
  trail.emitting = true;
  // 6 m/s for half a second: a point every 0.5 m.
  for (int i = 1; i <= 30; ++i) {
    axe.transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
    StepFrames(1);
  }
  EXPECT_NEAR(trail.positionCount(), 6, 1);
  EXPECT_NEAR(trail.GetPosition(trail.positionCount() - 1).x, 3.0f, 0.5f);
  EXPECT_NEAR(trail.WidthAt(0.5f), 0.1f, 1e-6f);
  EXPECT_EQ(trail.ColorAt(1).a, 0);
  // Stopped, no new points; the old ones fade within the trail's time.
  trail.emitting = false;
  axe.transform().SetPosition({10, 0, 0});
  StepSeconds(0.6);
  EXPECT_EQ(trail.positionCount(), 0);

  // An auto-destructing trail goes with its object once idle.
  auto& spark = MakeObject("Spark");
  auto& t2 = spark.AddComponent<TrailRenderer>();
  t2.time = 0.2f;
  t2.autodestruct = true;
  Ref<GameObject> alive(&spark);
  StepSeconds(0.3);
  EXPECT_FALSE(alive);
}

TEST_F(EffectsTest, LinesHoldTheirPointsInWorldOrLocalSpace) {
  auto& rope = MakeObject("Rope");
  rope.transform().SetPosition({0, 2, 0});
  auto& line = rope.AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, {1, 0, 0});
  line.SetPosition(5, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line.positionCount(), 2);
  EXPECT_EQ(line.GetPosition(5), Vector3{});
  EXPECT_EQ(line.WorldPositions()[1], Vector3(1, 0, 0));
  line.useWorldSpace = false;
  EXPECT_EQ(line.WorldPositions()[1], Vector3(1, 2, 0));
  line.SetPositionCount(-3);
  EXPECT_EQ(line.positionCount(), 0);
  EXPECT_EQ(rt().Service<LineService>().lines().size(), 1u);
}
}  // namespace
