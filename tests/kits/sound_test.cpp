// The sound kit: what a car, a fighter and a gun sound like, read from their own state.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/kits/combat/enemy_manager.h"
#include "platform/kits/combat/fighter_setup.h"
#include "platform/kits/sound/fighter_sound.h"
#include "platform/kits/sound/vehicle_sound.h"
#include "platform/kits/vehicles/vehicle_control.h"
#include "platform/kits/vehicles/vehicle_setup.h"
#include "platform/physics/collider.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Plays a car and a pair of fighters through scripted input and checks what a null audio backend
// was asked to play. The constructor installs input, sets a 50 Hz physics step and places a
// listener; the tests then build their objects, step the runtime and look voices up in the backend
// by clip name. They compare that record with the sound components' own fields, such as the revs
// or the count of swings. Time moves only in the Step calls, so a change of input has to be
// followed by a step before anything can be heard.
class SoundKitTest : public RuntimeTest {
 protected:
  SoundKitTest() {
    InstallInput(rt());
    rt().SetFixedDeltaTime(1.0f / 50.0f);
    MakeObject("Ears").AddComponent<AudioListener>();
  }
  InputService& input() { return rt().Service<InputService>(); }
  NullAudioBackend& heard() { return *rt().Service<AudioService>().nullBackend(); }
  // Gives 0 when no engine voice is playing, so silence fails the pitch checks instead of indexing
  // an empty list.
  float EnginePitch() {
    auto playing = heard().Playing("Engine");
    return playing.empty() ? 0.0f : playing[0]->voice.pitch;
  }
};

TEST_F(SoundKitTest, AnEnginesPitchRisesWithTheRevsAndStopsWhenTheDriverGetsOut) {
  GameObject& g = MakeObject("Ground");
  g.transform().SetPosition({0, -0.5f, 0});
  g.AddComponent<BoxCollider>().size = {400, 1, 2000};
  GameObject& o = MakeObject("Car");
  o.transform().SetPosition({0, 0.05f, 0});
  VehicleControl& car = vehicle_setup::MakeCar(o, {});
  auto& sound = o.AddComponent<VehicleSound>();
  StepSeconds(1, 0.02);
  EXPECT_FALSE(heard().Audible("Engine")) << "a parked car is silent";

  car.activeControl = true;
  StepSeconds(0.5, 0.02);
  ASSERT_TRUE(heard().Audible("Engine"));
  const float idle = EnginePitch();
  EXPECT_NEAR(idle, sound.idlePitch, 0.1f);

  // Full throttle: the revs climb through first gear and the pitch with them.
  input().SetAxis("Vertical", 1);
  StepSeconds(0.1, 0.02);
  EXPECT_GT(EnginePitch(), idle) << "the revs rise as the car pulls away";
  // The peak is kept apart from the last pitch: over these 3 s (12 steps of 0.25 s) the pitch may
  // drop again after its highest point.
  float last = idle, highest = idle;
  for (int i = 0; i < 12; ++i) {
    StepSeconds(0.25, 0.02);
    highest = std::max(highest, EnginePitch());
    last = EnginePitch();
  }
  EXPECT_GT(highest, idle + 0.5f);
  EXPECT_GT(sound.revs, 0.2f);
  // What is heard is the revs' pitch, reaching the back end a frame later.
  EXPECT_NEAR(last, sound.idlePitch + sound.revPitch * sound.revs, 0.15f);

  // Hand brake at speed: the tyres squeal.
  input().SetAxis("Vertical", 0);
  input().SetButton("Jump", true);
  StepSeconds(0.3, 0.02);
  EXPECT_TRUE(heard().Audible("Tyres"));
  input().SetButton("Jump", false);

  car.activeControl = false;
  StepFrames(2);
  EXPECT_FALSE(heard().Audible("Engine"));
}

TEST_F(SoundKitTest, AFightersSwingLandsWithAPunchAndItsTargetReels) {
  for (const char* b : {"Punch", "Kick", "Jump"}) TouchInput::RegisterVirtualButton(b);
  TouchInput::RegisterVirtualAxis("Horizontal");
  TouchInput::RegisterVirtualAxis("Vertical");
  MakeObject("EnemyManager").AddComponent<EnemyManager>();
  GameObject& heroObject = MakeObject("Hero");
  combat_setup::MakePlayer(heroObject, 100);
  auto& hero = heroObject.AddComponent<FighterSound>();
  GameObject& thugObject = MakeObject("Thug");
  thugObject.transform().SetPosition({1, 0, 0});
  EnemyAI& thug = combat_setup::MakeEnemy(thugObject, 100);
  // With its AI off the thug throws nothing back, which the counts of exactly one below depend on.
  thug.enableAI = false;
  thug.Face(DIRECTION::Right);
  auto& reel = thugObject.AddComponent<FighterSound>();
  StepFrames(2);

  // The button is down for a single frame, so one press makes one swing; the 0.6 s after it give
  // the blow time to land.
  TouchInput::SetButtonDown("Punch");
  StepFrames(1);
  TouchInput::SetButtonUp("Punch");
  StepSeconds(0.6);
  EXPECT_EQ(hero.swings, 1);
  EXPECT_EQ(hero.landed, 1);
  EXPECT_EQ(reel.hitsTaken, 1);
  EXPECT_EQ(heard().StartedCount("Whoosh"), 1);
  EXPECT_EQ(heard().StartedCount("Punch"), 1);
  EXPECT_EQ(heard().StartedCount("Hit"), 1);
  EXPECT_EQ(heard().StartedCount("Kick"), 0);
  // No kick is thrown in this test, so the rule that sorts states into kicks is asked directly.
  EXPECT_TRUE(FighterSound::IsKick(UNITSTATE::JUMPKICK));
}

}  // namespace
