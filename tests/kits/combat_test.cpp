// The combat kit: hits, reactions, the attack tokens, the health event, waves and menus.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/kits/combat/combat_area.h"
#include "platform/kits/combat/enemy_manager.h"
#include "platform/kits/combat/enemy_wave_system.h"
#include "platform/kits/combat/fighter_pose.h"
#include "platform/kits/combat/fighter_setup.h"
#include "platform/kits/combat/ui_manager.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Shared ground for the combat tests: input controls, an enemy manager, and helpers that place
// fighters and press buttons. Unless a test asks for AI, an enemy only stands there as a target.
class CombatTest : public RuntimeTest {
 protected:
  // The controls are registered and the manager created before any fighter, since the tests press
  // these buttons and reach the manager through its static instance.
  CombatTest() {
    for (const char* b : {"Punch", "Kick", "Jump"}) TouchInput::RegisterVirtualButton(b);
    TouchInput::RegisterVirtualAxis("Horizontal");
    TouchInput::RegisterVirtualAxis("Vertical");
    MakeObject("EnemyManager").AddComponent<EnemyManager>();
  }
  // Places the hero before the combat parts are added, so setup already sees the final position.
  // He starts with 100 health.
  PlayerCombat& Player(Vector3 at = {}) {
    GameObject& o = MakeObject("Hero");
    o.transform().SetPosition(at);
    return combat_setup::MakePlayer(o, 100);
  }
  // Makes an enemy that stays passive by default, so that a test of the hero's hits is not
  // disturbed by attacks coming back.
  EnemyAI& Enemy(Vector3 at, int hp = 100, bool ai = false) {
    GameObject& o = MakeObject("Thug");
    o.transform().SetPosition(at);
    EnemyAI& e = combat_setup::MakeEnemy(o, hp);
    // Set after MakeEnemy, so the caller's choice has the last word.
    e.enableAI = ai;
    // DIRECTION::Right looks along -x, so an enemy placed at positive x faces a hero at the
    // origin.
    e.Face(DIRECTION::Right);
    return e;
  }
  // Holds the button down for exactly one frame. The release is set without a step after it, so
  // fighters first see it in the next frame the test runs.
  void Press(const char* button) {
    TouchInput::SetButtonDown(button);
    StepFrames(1);
    TouchInput::SetButtonUp(button);
  }
};

// The hit window spans more than an instant, so the exact damage and the count of one show that a
// target is struck once per swing, however long the window is open.
TEST_F(CombatTest, APunchInsideItsWindowHitsOnce) {
  PlayerCombat& hero = Player();
  EnemyAI& thug = Enemy({1.0f, 0, 0});
  StepFrames(2);
  Press("Punch");
  StepSeconds(0.6);
  EXPECT_EQ(thug.health->CurrentHp, 100 - hero.punchCombo[0].damage);
  EXPECT_EQ(hero.hitsLanded, 1);
  EXPECT_FALSE(hero.hitBoxOpen);
}

// The two parts begin with different colours, so a flash that restored one shared colour to both
// would be caught.
TEST_F(CombatTest, AHitFlashesEveryPartOfTheModelThenItsColoursReturn) {
  Player();
  EnemyAI& thug = Enemy({1.0f, 0, 0});
  GameObject& body = MakeObject("Body", &thug.transform());
  std::vector<Renderer*> parts;
  for (Color c : {Color(0.2f, 0.4f, 0.8f, 1), Color(0.9f, 0.8f, 0.7f, 1)}) {
    auto& r = MakeObject("Part", &body.transform()).AddComponent<Renderer>();
    r.material().color = c;
    parts.push_back(&r);
  }
  // Points the fighter at its model, whose child renderers are the parts expected to flash.
  thug.body = Ref(&body);
  StepFrames(2);
  Press("Punch");
  // Short enough to sample the flash while it is still showing; the HIT state is asserted first,
  // so a punch that missed is not mistaken for a missing flash.
  StepSeconds(0.18);
  ASSERT_EQ(thug.state, UNITSTATE::HIT);
  // The first part starts with a red of 0.2, so passing 0.5 takes a visible change. The second
  // already has 0.9 and must only not drop.
  for (Renderer* r : parts) EXPECT_GT(r->material().color.r, 0.5f);
  EXPECT_NE(parts[0]->material().color, Color(0.2f, 0.4f, 0.8f, 1));
  StepSeconds(0.3);
  // Exact equality: the stored colour has to be put back, not merely approached by a fade.
  EXPECT_EQ(parts[0]->material().color, Color(0.2f, 0.4f, 0.8f, 1));
  EXPECT_EQ(parts[1]->material().color, Color(0.9f, 0.8f, 0.7f, 1));
}

// One target is close but on the wrong side, the other is on the right side but 3 units away, so
// facing and reach are tested apart.
TEST_F(CombatTest, APunchOutOfReachMisses) {
  PlayerCombat& hero = Player();
  EnemyAI& behind = Enemy({-1.0f, 0, 0});  // the hero faces +x
  EnemyAI& far = Enemy({3.0f, 0, 0});
  StepFrames(2);
  Press("Punch");
  StepSeconds(0.6);
  EXPECT_EQ(behind.health->CurrentHp, 100);
  EXPECT_EQ(far.health->CurrentHp, 100);
  EXPECT_EQ(hero.hitsLanded, 0);
}

// Three quick presses play three different moves, and the damage of the whole combo is added up to
// compare.
TEST_F(CombatTest, PressesChainIntoTheComboAndTheLastKnocksDown) {
  PlayerCombat& hero = Player();
  // 200 health keeps the enemy alive through the combo; a death would take the place of the
  // knock-down state checked at the end.
  EnemyAI& thug = Enemy({1.0f, 0, 0}, 200);
  StepFrames(2);
  // Each press lands while the move before is still in its recovery: kept and played next.
  for (int i = 0; i < 3; ++i) {
    Press("Punch");
    StepSeconds(0.2);
  }
  StepSeconds(0.6);
  EXPECT_EQ(hero.hitsLanded, 3);
  int dealt = 0;
  for (auto& m : hero.punchCombo) dealt += m.damage;
  EXPECT_EQ(thug.health->CurrentHp, 200 - dealt);
  // The body may still be in the air or already on the ground at this moment, so either state
  // passes.
  EXPECT_TRUE(thug.state == UNITSTATE::KNOCKDOWN || thug.state == UNITSTATE::KNOCKDOWNGROUNDED);
}

TEST_F(CombatTest, AKnockedDownEnemyIsNotHitAgainUntilItIsUp) {
  PlayerCombat& hero = Player();
  EnemyAI& thug = Enemy({1.0f, 0, 0}, 200);
  StepFrames(2);
  Press("Jump");  // the jump kick knocks down
  StepSeconds(0.5);
  ASSERT_TRUE(thug.state == UNITSTATE::KNOCKDOWN || thug.state == UNITSTATE::KNOCKDOWNGROUNDED);
  int hp = thug.health->CurrentHp;
  // Puts the body back within reach, so that the next punch can fail only because the enemy is
  // down, not because it was thrown too far.
  thug.transform().SetPosition({1.0f, 0, 0});
  Press("Punch");
  StepSeconds(0.4);
  EXPECT_EQ(thug.health->CurrentHp, hp);  // down: untouchable
  // Up again, then the short invulnerability, then hittable.
  StepSeconds(thug.knockDownAirTime + thug.groundedTime + thug.standUpTime);
  // Standing again is not enough to be hit: the fighter gets a further period of protection, which
  // must still be running here.
  EXPECT_GT(thug.invulnerableFor(), 0);
  StepSeconds(thug.invulnerableAfterStandUp + 0.1);
  EXPECT_EQ(thug.state, UNITSTATE::IDLE);
  // The distance is measured from where the hero is now, since he may have moved during the jump
  // kick.
  thug.transform().SetPosition({hero.transform().position().x + 1.0f, 0, 0});
  Press("Punch");
  StepSeconds(0.4);
  EXPECT_LT(thug.health->CurrentHp, hp);
}

// The event carries the remaining health as a fraction together with the object hit. With 5 health
// the first punch must report 0 exactly once.
TEST_F(CombatTest, DeathAnnouncesZeroAndTheBodyClearsAway) {
  Player();
  EnemyAI& thug = Enemy({1.0f, 0, 0}, 5);
  std::vector<std::pair<float, GameObject*>> seen;
  // The subscription is tied to this behaviour, and destroying its object later is what ends it.
  auto& listener = MakeObject("Listener").AddComponent<Behaviour>();
  HealthSystem::Subscribe(listener, [&](float f, GameObject* g) { seen.push_back({f, g}); });
  StepFrames(2);
  Press("Punch");
  StepSeconds(0.5);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 0.0f);
  EXPECT_EQ(seen[0].second, &thug.gameObject());
  EXPECT_EQ(thug.state, UNITSTATE::DEATH);
  // The body stays for a while after death and is then switched off, not removed, so thug can
  // still be read here.
  StepSeconds(2.1);
  EXPECT_FALSE(thug.gameObject().activeSelf());
  // A listener whose owner is gone is not called.
  Destroy(&listener.gameObject());
  StepFrames(1);
  // A living subscription would add a second entry for this damage, so the unchanged count proves
  // that the callback ended with its owner.
  Enemy({1, 0, 0}, 50).health->SubstractHealth(10);
  EXPECT_EQ(seen.size(), 1u);
}

// Six active enemies compete for two attack tokens over twelve seconds, and the limit is checked
// after every frame.
TEST_F(CombatTest, TheAttackLimitHoldsInACrowd) {
  PlayerCombat& hero = Player();
  // Far more health than the crowd can take away in that time, since the fight must not end before
  // the count does.
  hero.health->MaxHp = hero.health->CurrentHp = 100000;
  EnemyManager::instance->maxAttackers = 2;
  // Alternates the sides and spreads the depth: the first stands at x 2, z -1.5, the second at x
  // -3, z -1, and the sixth at x -7, z 1.
  for (int i = 0; i < 6; ++i) Enemy({(i % 2 ? -1.0f : 1.0f) * (2.0f + i), 0, (i - 3) * 0.5f}, 100, true);
  int most = 0, attacked = 0;
  for (int f = 0; f < 60 * 12; ++f) {
    StepFrames(1);
    int tokens = 0, swinging = 0;
    // Adds up the flags as 0 or 1, giving the tokens held and the swings under way in this frame.
    for (EnemyAI* e : EnemyManager::ActiveEnemies()) {
      tokens += e->hasToken;
      swinging += e->attacking();
    }
    most = std::max(most, tokens);
    EXPECT_LE(swinging, 2);
    if (swinging) ++attacked;
  }
  // Exactly 2 shows both that the limit is never passed and that it is reached, so a manager that
  // gave out too few tokens would fail too.
  EXPECT_EQ(most, 2);
  EXPECT_GT(attacked, 0);
  EXPECT_LT(hero.health->CurrentHp, 100000);  // the crowd does fight
}

// Switching the AI off must also take back the tokens; one kept by an idle enemy would block a
// place among the attackers.
TEST_F(CombatTest, EnemyManagerSwitchesEveryAIOffAndOn) {
  Player();
  EnemyAI& a = Enemy({2, 0, 0}, 100, true);
  EnemyAI& b = Enemy({-2, 0, 0}, 100, true);
  StepSeconds(1);
  EnemyManager::instance->DisableAllEnemyAI();
  EXPECT_FALSE(a.enableAI || b.enableAI);
  EXPECT_FALSE(a.hasToken || b.hasToken);
  Vector3 pa = a.transform().position();
  StepSeconds(1);
  // Allows a small drift for movement already under way, but not another second of walking.
  EXPECT_NEAR(a.transform().position().x, pa.x, 0.3f);
  EnemyManager::instance->EnableAllEnemyAI();
  EXPECT_TRUE(a.enableAI && b.enableAI);
}

// Walks the hero against the edge of the area, then back, and then hands over from the stick to
// the keyboard.
TEST_F(CombatTest, JoystickWalksTheHeroInsideTheArea) {
  PlayerCombat& hero = Player();
  CombatArea::current.get() = CombatBounds{-5, 5, -2, 2};
  TouchInput::SetAxis("Horizontal", 1);
  StepSeconds(5);
  // Five seconds of walking from the origin would be stopped only by the bound at 5, so he must
  // stand on it.
  EXPECT_NEAR(hero.transform().position().x, 5.0f, 1e-3);
  // The facing names run against the axis: walking towards +x is Left and towards -x is Right.
  EXPECT_EQ(hero.facing, DIRECTION::Left);
  TouchInput::SetAxis("Horizontal", -1);
  TouchInput::SetAxis("Vertical", -1);
  StepSeconds(0.5);
  EXPECT_LT(hero.transform().position().x, 5.0f);
  EXPECT_EQ(hero.facing, DIRECTION::Right);
  EXPECT_LT(hero.transform().position().z, 0);
  // With the stick let go the keyboard walks him (the window's W A S D).
  TouchInput::SetAxis("Horizontal", 0);
  TouchInput::SetAxis("Vertical", 0);
  float x = hero.transform().position().x;
  // The virtual axes were set to zero above because the keyboard is tried with the stick at rest.
  Input::service().SetAxis("Horizontal", 1);
  StepSeconds(0.5);
  EXPECT_GT(hero.transform().position().x, x + 0.5f);
  Input::service().SetAxis("Horizontal", 0);
}

// Repeats one punch at growing time scales. In the last case a single frame carries 100 / 3, about
// 33 seconds of game time, and the hit must still be found, once.
TEST_F(CombatTest, HitWindowsHoldAtEveryTimeScaleTheRunnerAllows) {
  // At a time scale of 100 a frame carries more game time than a whole move; the fight's
  // sub-steps still open every window.
  struct Case {
    float scale;
    double frame;
  } cases[] = {{1, kFrame}, {10, kFrame}, {100, kFrame}, {100, 1.0 / 3.0}};
  PlayerCombat& hero = Player();
  EnemyAI& thug = Enemy({1.0f, 0, 0}, 100000);
  StepFrames(2);
  int landed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Time::SetTimeScale(c.scale);
    // Both fighters return to their places for each case, since the hit before may have moved them
    // out of reach.
    thug.transform().SetPosition({1.0f, 0, 0});
    hero.transform().SetPosition({0, 0, 0});
    int hp = thug.health->CurrentHp;
    TouchInput::SetButtonDown("Punch");
    StepFrames(1, c.frame);
    TouchInput::SetButtonUp("Punch");
    // Runs about 0.4 s of game time after the press, whatever the scale. In the last case 0.4 /
    // 33.3 rounds up to one frame.
    StepFrames(std::max(1, static_cast<int>(std::ceil(0.4 / (c.scale * c.frame)))), c.frame);
    EXPECT_LT(thug.health->CurrentHp, hp);
    // hitsLanded adds up over all the cases, so the expected count grows by one in each.
    EXPECT_EQ(hero.hitsLanded, ++landed);  // and only once
    Time::SetTimeScale(1);
    StepSeconds(1.5);  // the thug gets up, the combo starts over
  }
}

// Measures the deepest overlap between any two solid fighters over eight seconds of walking and
// fighting.
TEST_F(CombatTest, StandingBodiesNeverOverlap) {
  PlayerCombat& hero = Player({-3, 0, 0});
  hero.health->MaxHp = hero.health->CurrentHp = 100000;
  CombatArea::current.get() = CombatBounds{-6, 6, -2, 2};
  std::vector<EnemyAI*> crowd;
  // The four start only 0.05 apart in x and 0.02 in depth, while the measuring begins after the
  // first frame, so any overlap from the placing must be gone by then.
  for (int i = 0; i < 4; ++i) crowd.push_back(&Enemy({1.0f + 0.05f * i, 0, 0.02f * i}, 100000, true));
  // The hero walks into the crowd while it closes in on him and fights.
  TouchInput::SetAxis("Horizontal", 1);
  float worst = 0;
  for (int f = 0; f < 60 * 8; ++f) {
    StepFrames(1);
    auto& list = Fighter::roster.get();
    for (size_t i = 0; i < list.size(); ++i)
      for (size_t j = i + 1; j < list.size(); ++j) {
        Fighter *a = list[i].get(), *b = list[j].get();
        // Fighters that are not solid at the moment may be passed through and do not count.
        if (!a->Solid() || !b->Solid()) continue;
        Vector3 d = a->transform().position() - b->transform().position();
        // Only the distance on the ground matters, so height is left out of it.
        d.y = 0;
        // The sum of both radii minus the distance is positive when bodies overlap: radii of 0.3
        // at a distance of 0.5 give 0.1.
        worst = std::max(worst, a->bodyRadius + b->bodyRadius - d.magnitude());
      }
  }
  TouchInput::SetAxis("Horizontal", 0);
  // Leaves a small margin for contact within a frame.
  EXPECT_LT(worst, 0.03f);
  // Those waiting for their turn stand apart on the side-on screen too.
  int near = 0;
  // Only enemies that are both waiting are compared. The a < b test takes each pair once and skips
  // an enemy paired with itself.
  for (EnemyAI* a : crowd)
    for (EnemyAI* b : crowd)
      if (a < b && a->tactic == EnemyAI::TACTIC::WAIT && b->tactic == EnemyAI::TACTIC::WAIT &&
          std::abs(a->transform().position().x - b->transform().position().x) < 0.5f)
        ++near;
  EXPECT_EQ(near, 0);
}

// An enemy whose AI is switched on waits out releaseDelay before its first attack, even when it
// stands within reach.
TEST_F(CombatTest, AReleasedEnemyHoldsBackWhileTheHeroTakesTheControls) {
  PlayerCombat& hero = Player();
  EnemyAI& opponent = Enemy({1.0f, 0, 0}, 100, false);
  StepFrames(2);
  // Switched on after two frames without AI, so the change itself starts the delay.
  opponent.enableAI = true;
  StepSeconds(opponent.releaseDelay - 0.1f);
  EXPECT_FALSE(opponent.attacking());
  EXPECT_EQ(hero.health->CurrentHp, 100);
  // Well past the delay the enemy must have landed a hit, which shows that it was only held back
  // and not left idle.
  StepSeconds(1.5);
  EXPECT_LT(hero.health->CurrentHp, 100);
}

// ---- Poses ----

class PoseTest : public CombatTest {
 protected:
  // A figure made like the game's composite models: a part per body piece, under "Body".
  FighterPose& Rig(Fighter& f) {
    // Positions are local to this body, with the feet at ground level: a foot 0.1 high is centred
    // at y 0.05, and the head at 1.78.
    GameObject& body = MakeObject("Body", &f.transform());
    struct P {
      const char* name;
      PrimitiveType shape;
      Vector3 size, at;
    } parts[] = {{"Hips", PrimitiveType::Box, {0.36f, 0.2f, 0.22f}, {0, 0.95f, 0}},
                 {"Torso", PrimitiveType::Box, {0.44f, 0.55f, 0.26f}, {0, 1.32f, 0}},
                 {"Head", PrimitiveType::Sphere, {0.26f, 0.29f, 0.26f}, {0, 1.78f, 0}},
                 {"LeftArm", PrimitiveType::Capsule, {0.13f, 0.62f, 0.13f}, {-0.3f, 1.3f, 0}},
                 {"RightArm", PrimitiveType::Capsule, {0.13f, 0.62f, 0.13f}, {0.3f, 1.3f, 0}},
                 {"LeftHand", PrimitiveType::Sphere, {0.12f, 0.12f, 0.12f}, {-0.33f, 0.95f, 0}},
                 {"RightHand", PrimitiveType::Sphere, {0.12f, 0.12f, 0.12f}, {0.33f, 0.95f, 0}},
                 {"LeftLeg", PrimitiveType::Capsule, {0.16f, 0.88f, 0.16f}, {-0.11f, 0.46f, 0}},
                 {"RightLeg", PrimitiveType::Capsule, {0.16f, 0.88f, 0.16f}, {0.11f, 0.46f, 0}},
                 {"LeftFoot", PrimitiveType::Box, {0.15f, 0.1f, 0.26f}, {-0.11f, 0.05f, 0.04f}},
                 {"RightFoot", PrimitiveType::Box, {0.15f, 0.1f, 0.26f}, {0.11f, 0.05f, 0.04f}}};
    for (const P& p : parts) {
      GameObject& o = MakeObject(p.name, &body.transform());
      o.transform().SetLocalPosition(p.at);
      auto& r = o.AddComponent<Renderer>();
      r.shape = p.shape;
      r.size = p.size;
    }
    f.body = Ref(&body);
    auto& pose = f.gameObject().AddComponent<FighterPose>();
    // The pose is told which fighter it follows; StrikePoint and the limb movements then depend on
    // that fighter's state and move.
    pose.fighter = Ref(&f);
    return pose;
  }
  // How far ahead of the fighter, along its facing, a point lies.
  static float Ahead(Fighter& f, Vector3 p) {
    // Left looks along +x, so the sign turns for Right: with the fighter at x 2 facing Right, a
    // point at x 1.5 gives 0.5 ahead.
    return (p.x - f.transform().position().x) * (f.facing == DIRECTION::Left ? 1.0f : -1.0f);
  }
};

// Follows each move through wind-up, strike and recovery, and compares the drawn limb with the hit
// box that deals the damage.
TEST_F(PoseTest, EveryMoveWindsUpThenReachesIntoItsHitBoxAtTheStrike) {
  PlayerCombat& hero = Player();
  hero.Face(DIRECTION::Left);
  FighterPose& pose = Rig(hero);
  StepFrames(2);
  // The striking point at rest, taken after two frames of idling, is the mark the punches must
  // draw back behind.
  float restAhead = Ahead(hero, pose.StrikePoint());
  struct Case {
    const char* button;
    // Compared by address with currentMove(), so the cases must stay in the order in which the
    // presses chain through each combo.
    const AttackData* move;
  } cases[] = {{"Punch", &hero.punchCombo[0]}, {"Punch", &hero.punchCombo[1]},
               {"Punch", &hero.punchCombo[2]}, {"Kick", &hero.kickCombo[0]},
               {"Kick", &hero.kickCombo[1]},   {"Jump", &hero.jumpAttack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move->name);
    TouchInput::SetButtonDown(c.button);
    StepFrames(1);
    TouchInput::SetButtonUp(c.button);
    ASSERT_EQ(hero.currentMove(), c.move);
    // The wind-up draws the limb back behind where it rests.
    while (hero.moveTime() < c.move->startup * 0.9f) StepFrames(1);
    float windAhead = Ahead(hero, pose.StrikePoint());
    // The strike frame: the middle of the window.
    while (hero.moveTime() < c.move->startup + c.move->active * 0.5f) StepFrames(1);
    ASSERT_TRUE(hero.hitBoxOpen);
    Vector3 fist = pose.StrikePoint();
    CombatBox box = hero.HitBox();
    EXPECT_LE(std::abs(fist.x - box.center.x), box.extents.x);
    EXPECT_LE(std::abs(fist.y - box.center.y), box.extents.y);
    // The limb has to travel at least 0.4 forward from the wind-up, so a pose that merely stood
    // inside the box would fail.
    EXPECT_GT(Ahead(hero, fist), windAhead + 0.4f);
    // Only punches have to draw back behind the resting point; for kicks and the jump the forward
    // travel is the test.
    if (c.move->state == UNITSTATE::PUNCH) {
      EXPECT_LT(windAhead, restAhead);
    }
    // The recovery brings it back; the next press follows at once and chains.
    while (hero.attacking()) StepFrames(1);
    EXPECT_LT(Ahead(hero, pose.StrikePoint()), Ahead(hero, fist) - 0.15f);
    // After the last move of a combo a pause lets the chain start over. Pausing after the earlier
    // moves would break the chain and bring the first move again.
    if (c.move == &hero.punchCombo.back() || c.move == &hero.kickCombo.back()) StepSeconds(1);
  }
}

// Uses the head's height in the world as the measure of lying and standing, with the drawn figure
// and not just the state.
TEST_F(PoseTest, AKnockDownLaysTheBodyDownAndTheGetUpRaisesIt) {
  Player();
  EnemyAI& thug = Enemy({1.0f, 0, 0});
  Rig(thug);
  StepFrames(2);
  Transform* head = thug.body->transform().Find("Head");
  float standing = head->position().y;
  for (int i = 0; i < 3; ++i) {  // the third punch of the combo knocks down
    TouchInput::SetButtonDown("Punch");
    StepFrames(1);
    TouchInput::SetButtonUp("Punch");
    StepSeconds(0.3f);
  }
  // Waits out the flight and a little more, so the body has landed but its time on the ground has
  // not run out.
  StepSeconds(thug.knockDownAirTime + 0.2f);
  ASSERT_EQ(thug.state, UNITSTATE::KNOCKDOWNGROUNDED);
  EXPECT_LT(head->position().y, 0.5f);
  StepSeconds(thug.groundedTime + thug.standUpTime + 0.1f);
  // The get-up must end near the height measured at the start; the margin leaves room for movement
  // in the idle pose.
  EXPECT_NEAR(head->position().y, standing, 0.1f);
}

// ---- Waves and menus ----

class WaveTest : public CombatTest {
 protected:
  // Builds three hidden menus, the hero, and three waves of two weak enemies. The areas are 10
  // wide and lie side by side: -5 to 5, 5 to 15 and 15 to 25, with enemies at x 2 and 3, 12 and
  // 13, 22 and 23.
  WaveTest() {
    GameObject& ui = MakeObject("UI");
    menus = &ui.AddComponent<UIManager>();
    for (const char* name : {"HUD", "LevelComplete", "GameOver"}) {
      GameObject& root = MakeObject(name, &ui.transform());
      root.SetActive(false);
      menus->menus.push_back({name, Ref(&root)});
    }
    hero = &Player();
    waves = &MakeObject("Waves").AddComponent<EnemyWaveSystem>();
    // Keeps time at its normal pace when the level is finished, so the waits in the tests keep
    // their length.
    waves->slowMotionOnFinish = false;
    for (int w = 0; w < 3; ++w) {
      EnemyWave wave;
      wave.areaMinX = w * 10.0f - 5;
      wave.areaMaxX = w * 10.0f + 5;
      for (int i = 0; i < 2; ++i) {
        EnemyAI& e = Enemy({w * 10.0f + 2 + i, 0, 0}, 30);
        // Enemies start switched off; releasing a wave means switching its objects on.
        e.gameObject().SetActive(false);
        wave.EnemyList.push_back(Ref(&e.gameObject()));
      }
      waves->EnemyWaves.push_back(wave);
    }
  }
  // Walks a copy of the list, so the loop stays valid if a death changes EnemyList. The damage of
  // 1000 is far above their 30 health.
  void KillWave(int w) {
    for (auto& e : std::vector<Ref<GameObject>>(waves->EnemyWaves[w].EnemyList))
      if (e) e->GetComponent<HealthSystem>()->SubstractHealth(1000);
  }
  bool Active(const Ref<GameObject>& o) { return o && o->activeSelf(); }
  UIManager* menus = nullptr;
  PlayerCombat* hero = nullptr;
  EnemyWaveSystem* waves = nullptr;
};

// Only the first wave is active at first, and its death must bring on the second.
TEST_F(WaveTest, ClearingAWaveReleasesTheNextInItsArea) {
  StepFrames(2);
  EXPECT_TRUE(Active(waves->EnemyWaves[0].EnemyList[0]));
  EXPECT_FALSE(Active(waves->EnemyWaves[1].EnemyList[0]));
  EXPECT_EQ(CombatArea::current.get().maxX, 5.0f);
  KillWave(0);
  // No frame is stepped after the kill: the next wave follows within the death event itself.
  EXPECT_EQ(waves->currentWave, 1);
  EXPECT_TRUE(Active(waves->EnemyWaves[1].EnemyList[0]));
  // The right edge moves at once to 10 + 5 = 15. The wave's own left edge would be 5, which would
  // shut out a hero standing at 0.
  EXPECT_EQ(CombatArea::current.get().maxX, 15.0f);
  // The left edge waits for the hero to walk in.
  EXPECT_LE(CombatArea::current.get().minX, 0.0f);
}

TEST_F(WaveTest, TheLastWaveShowsLevelCompleteAndReleasesNobodyMore) {
  StepFrames(2);
  KillWave(0);
  KillWave(1);
  KillWave(2);
  // The finish begins with the last death, while the menu itself appears only after a delay.
  EXPECT_TRUE(waves->levelCompleteStarted);
  StepSeconds(1.5);
  EXPECT_TRUE(menus->IsShown("LevelComplete"));
  EXPECT_FALSE(menus->IsShown("GameOver"));
}

TEST_F(WaveTest, TheHerosDeathShowsGameOverAfterTheFade) {
  StepFrames(2);
  hero->health->SubstractHealth(1000);
  // The menu must still be hidden after 3.0 s and shown by 3.4 s, which pins the end of the fade
  // between the two.
  StepSeconds(3.0);
  EXPECT_FALSE(menus->IsShown("GameOver"));
  StepSeconds(0.4);
  EXPECT_TRUE(menus->IsShown("GameOver"));
  // A won level cannot be lost afterwards, nor a lost one won.
  KillWave(0);
  EXPECT_FALSE(waves->levelCompleteStarted);
}

// The portrait is updated from the health event, so it changes with the damage and needs no frame
// in between.
TEST_F(WaveTest, TheHudShowsThePortraitOfTheEnemyJustHit) {
  auto& portrait = MakeObject("EnemyPortrait", &menus->transform()).AddComponent<Image>();
  menus->enemyPortrait = Ref(&portrait);
  StepFrames(2);
  auto* thug = waves->EnemyWaves[0].EnemyList[1]->GetComponent<EnemyAI>();
  thug->portrait = "Portrait_thug";
  thug->health->SubstractHealth(1);
  EXPECT_EQ(portrait.sprite, "Portrait_thug");
  hero->health->SubstractHealth(1);  // the hero's own hits leave it
  EXPECT_EQ(portrait.sprite, "Portrait_thug");
}

// The first manager keeps the static instance, and the newcomer takes its whole object with it.
TEST_F(WaveTest, ASecondMenuManagerRemovesItself) {
  GameObject& copy = MakeObject("UI");
  copy.AddComponent<UIManager>();
  // The removal needs a frame to take effect; after it the name UI must lead to the first object
  // again.
  StepFrames(1);
  EXPECT_EQ(UIManager::instance.get().get(), menus);
  EXPECT_EQ(GameObject::Find("UI"), &menus->gameObject());
}

}  // namespace
