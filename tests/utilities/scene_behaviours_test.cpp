/*
 * Runs small one-purpose components and checks when each acts on its object: switching it off,
 * turning it, releasing another object, removing it or writing a log line. The tests build
 * objects, attach the component, then let time pass or toggle the object. Where an object may be
 * destroyed on the way, a Ref taken beforehand is asked, since the plain reference would dangle.
 */
#include "utilities/scene_behaviours.h"

#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {

class SceneBehavioursTest : public RuntimeTest {};

TEST_F(SceneBehavioursTest, DisableDelaySwitchesOffAfterEachSwitchOnOnGameTime) {
  auto& o = MakeObject("Hint");
  o.AddComponent<DisableDelay>();
  StepSeconds(2.1);
  EXPECT_TRUE(o.activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(o.activeSelf());

  // Again on each switch-on, and slowed with the game.
  Time::SetTimeScale(0.5f);
  // At half speed 4.3 s are 2.15 s of game time, still short of the delay; 4.5 s are 2.25 s and
  // past it.
  o.SetActive(true);
  StepSeconds(4.3);
  EXPECT_TRUE(o.activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(o.activeSelf());
}

TEST_F(SceneBehavioursTest, TextLookAtPlayerFacesThePlayerWhereverItGoes) {
  auto& label = MakeObject("Label");
  label.transform().SetPosition({1, 0, 1});
  auto& look = label.AddComponent<TextLookAtPlayer>();
  StepFrames(2);  // no player: nothing to face, nothing thrown
  EXPECT_TRUE(LogLines().empty());

  auto& hero = MakeObject("Hero");
  look.player = Ref(&hero);
  struct Case {
    Vector3 heroAt, forward;
  };
  // Each forward is the hero's position minus the label's, scaled to length one: (4,0,1) - (1,0,1)
  // = (3,0,0) gives (1,0,0). The last case looks straight up.
  for (const Case& c :
       {Case{{4, 0, 1}, {1, 0, 0}}, Case{{1, 0, -3}, {0, 0, -1}}, Case{{1, 5, 1}, {0, 1, 0}}}) {
    hero.transform().SetPosition(c.heroAt);
    StepFrames(1);
    Vector3 f = label.transform().forward();
    EXPECT_NEAR(f.x, c.forward.x, 1e-4);
    EXPECT_NEAR(f.y, c.forward.y, 1e-4);
    EXPECT_NEAR(f.z, c.forward.z, 1e-4);
  }
}

TEST_F(SceneBehavioursTest, DestroyTextRemovesItsObjectOnItsFirstFrame) {
  auto& o = MakeObject("Floating");
  o.AddComponent<destroyText>();
  Ref<GameObject> ref(&o);
  EXPECT_TRUE(ref);
  StepFrames(1);
  EXPECT_FALSE(ref);
}

TEST_F(SceneBehavioursTest, DestroyObjectReleasesItsObjectAndGoesAfterFiveSeconds) {
  auto& wreck = MakeObject("Wreck");
  wreck.transform().SetPosition({10, 0, 0});
  auto& debris = MakeObject("Debris", &wreck.transform());
  debris.transform().SetLocalPosition({1, 2, 0});
  debris.SetActive(false);
  auto& holder = MakeObject("Holder");
  holder.AddComponent<destroy_Object>().obj = Ref(&debris);
  auto& lonely = MakeObject("Lonely");
  lonely.AddComponent<destroy_Object>();  // nothing to release
  Ref<GameObject> holderRef(&holder), lonelyRef(&lonely), debrisRef(&debris);

  StepFrames(1);
  EXPECT_TRUE(debris.activeSelf());
  EXPECT_EQ(debris.transform().parent(), nullptr);
  Vector3 p = debris.transform().position();
  // The world position survives the release: the parent's x of 10 plus the local 1 is 11.
  EXPECT_NEAR(p.x, 11, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);

  StepSeconds(4.9);
  EXPECT_TRUE(holderRef);
  EXPECT_TRUE(lonelyRef);
  StepSeconds(0.2);
  EXPECT_FALSE(holderRef);
  EXPECT_FALSE(lonelyRef);
  EXPECT_TRUE(debrisRef);  // released, it stays
}

TEST_F(SceneBehavioursTest, DebugObjectNameOnEnableNotesEverySwitchOn) {
  auto& o = MakeObject("Crate");
  o.AddComponent<DebugObjectNameOnEnable>();
  o.SetActive(false);
  o.SetActive(true);
  // One line comes from adding the component to an active object, one from switching back on;
  // switching off adds none.
  EXPECT_EQ(LogCount("OnEnable → Crate"), 2);
  ASSERT_FALSE(LogLines().empty());
  EXPECT_EQ(LogLines().front().text, "OnEnable → Crate");
}

}  // namespace
