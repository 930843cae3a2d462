// The helicopter and weapon kit: flying, tracks, turrets, launchers, shells and the damage
// manager's dead state.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/input.h"
#include "platform/kits/weapons/damage_manager.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/look_around.h"
#include "platform/kits/weapons/tank_controller.h"
#include "platform/kits/weapons/weapon_launcher.h"
#include "platform/kits/weapons/weapon_shell.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Shared scene building for the weapon kit tests. A test builds its objects here, presses virtual
// buttons and axes through TouchInput, steps simulated time, then reads positions, speeds and
// counters from the real components. Nothing moves between steps, so input set on one line takes
// effect in the next StepSeconds or StepFrames call and stays held until the test changes it.
class WeaponsTest : public RuntimeTest {
 protected:
  WeaponsTest() {
    for (const char* b : {"Jump", "Fire3", "Fire1"}) TouchInput::RegisterVirtualButton(b);
    for (const char* a : {"Vertical", "Horizontal", "Mouse X", "Mouse Y"})
      TouchInput::RegisterVirtualAxis(a);
  }
  // A mass of 0 leaves out the Rigidbody, which makes the box fixed scenery. Tests that later read
  // a Rigidbody from the box must pass a mass above 0, or GetComponent has nothing to find.
  GameObject& Box(const std::string& name, Vector3 at, Vector3 size, float mass = 0) {
    GameObject& o = MakeObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().size = size;
    if (mass > 0) o.AddComponent<Rigidbody>().mass = mass;
    return o;
  }
  // The slab is 1 m thick and centred at y -0.5, so its top lies at y 0 and heights in the tests
  // read as heights above ground. It reaches 200 m each way, which still covers the tank moved to
  // z 150.
  void Ground() { Box("Ground", {0, -0.5f, 0}, {400, 1, 400}); }
  // The hull is 2 m high and centred at y 1, so it starts resting on the ground; that is why the
  // landing checks expect a height of 1.0. The 1200 kg is repeated in the hover check, so change
  // both together.
  HelicopterController& Helicopter() {
    GameObject& h = Box("Helicopter", {0, 1.0f, 0}, {2, 2, 6}, 1200);
    return h.AddComponent<HelicopterController>();
  }
  // The name must match exactly, so copies made from a prefab are counted under "Shell(Clone)" and
  // not "Shell". Objects already marked destroyed are skipped even if they are still listed.
  int Count(const std::string& name) {
    int n = 0;
    for (GameObject* o : rt().AllObjects())
      if (o->name == name && !o->destroyed()) ++n;
    return n;
  }
  // The lambda captures by value, so the numbers stay valid if the prefab's setup runs after this
  // function has returned. A radius and force of 0 give a plain bullet that hurts by direct hit,
  // as the bullet and auto-fire tests use it.
  PrefabRef ShellTemplate(float radius, float force, int damage) {
    return MakePrefab("Shell", [=](GameObject& o) {
      auto& s = o.AddComponent<WeaponShell>();
      s.ExplosionRadius = radius;
      s.ExplosionForce = force;
      s.Damage = damage;
    });
  }
};

TEST_F(WeaponsTest, HelicopterLiftsOffHoversAndLands) {
  Ground();
  HelicopterController& heli = Helicopter();
  auto* rb = heli.GetComponent<Rigidbody>();
  // Lets the body settle first, so the checks below see a parked machine and not one still
  // dropping into contact.
  StepSeconds(1);
  EXPECT_TRUE(heli.IsOnGround);
  EXPECT_FLOAT_EQ(heli.EngineForce, 0);
  EXPECT_NEAR(heli.transform().position().y, 1.0f, 0.1f);

  TouchInput::SetButtonDown("Jump");
  StepSeconds(2.5);
  TouchInput::SetButtonUp("Jump");
  EXPECT_FALSE(heli.IsOnGround);
  EXPECT_GT(heli.transform().position().y, 5.0f);

  // A hover: the height it had settles and stays, the rotor carrying the weight.
  StepSeconds(3);
  // The height is sampled only after three seconds without input, once the climb has died out.
  // Sampling at button release would count the remaining upward drift as a failed hover.
  const float held = heli.transform().position().y;
  StepSeconds(3);
  EXPECT_NEAR(heli.transform().position().y, held, 0.25f);
  EXPECT_NEAR(rb->velocity().magnitude(), 0, 0.3f);
  // In a hover the lift equals the weight: 1200 kg * 9.81 = 11772 N, with 5% (about 589 N) allowed
  // either way.
  EXPECT_NEAR(heli.EngineForce, 1200 * 9.81f, 1200 * 9.81f * 0.05f);

  TouchInput::SetButtonDown("Fire3");
  // The button is held for as long as the descent takes, plus 3 s of margin. From 12 m at a
  // descend speed of 4 that would be 3 + 3 = 6 s, so the test still lands if DescendSpeed is
  // retuned.
  StepSeconds(held / heli.DescendSpeed + 3);
  TouchInput::SetButtonUp("Fire3");
  StepSeconds(3);
  EXPECT_TRUE(heli.IsOnGround);
  EXPECT_NEAR(heli.transform().position().y, 1.0f, 0.15f);
  EXPECT_FLOAT_EQ(heli.EngineForce, 0);
}

TEST_F(WeaponsTest, HelicopterTiltsToFlyForwardAndYawsWithoutLosingHeight) {
  Ground();
  HelicopterController& heli = Helicopter();
  TouchInput::SetButtonDown("Jump");
  StepSeconds(2);
  TouchInput::SetButtonUp("Jump");
  // Settles into a hover, so the distance and height measured from start come from the forward
  // flight and not from the climb.
  StepSeconds(2);
  const Vector3 start = heli.transform().position();
  TouchInput::SetAxis("Vertical", 1);
  StepSeconds(4);
  const Vector3 flown = heli.transform().position();
  // 20 m in 4 s asks for an average of 5 m/s, speeding up from rest included.
  EXPECT_GT(flown.z - start.z, 20.0f);
  EXPECT_NEAR(flown.y, start.y, 1.5f);
  // Forward flight comes from pitching the nose down, and at full stick the pitch should sit at
  // TiltAngle. The height check above shows that lift is kept up while tilted.
  EXPECT_NEAR(heli.transform().eulerAngles().x, heli.TiltAngle, 3.0f);

  TouchInput::SetAxis("Vertical", 0);
  TouchInput::SetAxis("Horizontal", 1);
  StepSeconds(1);
  TouchInput::SetAxis("Horizontal", 0);
  // Full stick for one second turns by TurnSpeed degrees, as the heading started at 0. Changing
  // the one-second step above would need the expected value scaled to match.
  EXPECT_NEAR(heli.yaw, heli.TurnSpeed, 3.0f);
  StepSeconds(4);
  EXPECT_NEAR(heli.transform().position().y, start.y, 1.5f);
  // With the stick centred the forward speed has to bleed off by itself; the limit allows some
  // remaining drift.
  EXPECT_LT(heli.GetComponent<Rigidbody>()->velocity().magnitude(), 3.0f);
}

// The climb button goes down once and stays down through both halves, so enabling the camera is
// the only thing that can explain the lift-off.
TEST_F(WeaponsTest, ParkedHelicopterIgnoresInputUntilItsCameraLooks) {
  Ground();
  HelicopterController& heli = Helicopter();
  GameObject& cam = MakeObject("HeliCamera", &heli.transform());
  auto& camera = cam.AddComponent<Camera>();
  camera.set_enabled(false);
  heli.pilotCamera = Ref(&camera);
  TouchInput::SetButtonDown("Jump");
  StepSeconds(2);
  EXPECT_TRUE(heli.IsOnGround);
  camera.set_enabled(true);
  StepSeconds(2);
  EXPECT_FALSE(heli.IsOnGround);
}

TEST_F(WeaponsTest, TankDrivesOnItsTracksAndTurnsOnTheSpot) {
  Ground();
  GameObject& hull = Box("Tank", {0, 1.2f, 0}, {3, 1.2f, 5}, 20000);
  auto& tank = hull.AddComponent<TankController>();
  StepSeconds(1.5);
  // Settling on the springs comes first, because the height and drive checks only mean something
  // with all four contacts loaded.
  EXPECT_EQ(tank.tracksOnGround, 4);
  // On its springs, clear of the ground.
  EXPECT_NEAR(hull.transform().position().y, tank.HullBottom + tank.RideHeight, 0.12f);

  TouchInput::SetAxis("Vertical", 1);
  StepSeconds(4);
  EXPECT_NEAR(tank.speed, tank.MaxSpeed, 0.3f);
  EXPECT_GT(hull.transform().position().z, 15.0f);
  EXPECT_NEAR(hull.transform().position().x, 0, 0.3f);

  TouchInput::SetAxis("Vertical", 0);
  StepSeconds(3);
  EXPECT_NEAR(tank.speed, 0, 0.1f);
  const Vector3 stopped = hull.transform().position();
  TouchInput::SetAxis("Horizontal", 1);
  StepSeconds(2);
  TouchInput::SetAxis("Horizontal", 0);
  StepSeconds(0.5);
  const float yaw = hull.transform().eulerAngles().y;
  // Two seconds of full turn must give 80 to 115 degrees, roughly 40 to 57 degrees per second. The
  // half second before the reading lets the hull stop turning.
  EXPECT_GT(yaw, 80.0f);
  EXPECT_LT(yaw, 115.0f);
  // Turning on the spot may shift the hull by less than half a metre; a larger shift would mean it
  // drove an arc.
  EXPECT_LT(Vector3::Distance(hull.transform().position(), stopped), 0.5f);
}

TEST_F(WeaponsTest, ATankPutFarAwayLandsThereOnItsTracks) {
  // The ramp trip moves a tank that is being driven; its springs must push where it now is.
  Ground();
  GameObject& hull = Box("Tank", {0, 1.2f, 0}, {3, 1.2f, 5}, 20000);
  // Raises the centre of mass to the hull's top face, half of its 1.2 m height, which makes the
  // tank easier to tip if a spring pushes in the wrong place.
  hull.GetComponent<Rigidbody>()->centerOfMass = {0, 0.6f, 0};
  auto& tank = hull.AddComponent<TankController>();
  StepSeconds(1.5);
  TouchInput::SetAxis("Vertical", 0.5f);
  StepSeconds(0.5);
  TouchInput::SetAxis("Vertical", 0);
  hull.transform().SetPositionAndRotation({60, 0.8f, 150}, Quaternion::Euler(0, 90, 0));
  // Clears the speed left from driving, so sideways travel after the move cannot be blamed on it.
  hull.GetComponent<Rigidbody>()->SetVelocity({});
  // Checks the height on each of 60 frames, one second in all, since a tank that was thrown up
  // could be back down by the time a single final check ran.
  for (int step = 0; step < 60; ++step) {
    StepFrames(1, 1.0f / 60);
    ASSERT_LT(hull.transform().position().y, 1.5f) << "tossed, step " << step;
  }
  EXPECT_EQ(tank.tracksOnGround, 4);
  // An up vector with y above 0.99 means a tilt of less than about 8 degrees.
  EXPECT_GT(hull.transform().up().y, 0.99f);
  EXPECT_LT(Vector3::Distance(hull.transform().position(), {60, 0.8f, 150}), 1.5f);
}

TEST_F(WeaponsTest, TurretFollowsTheLookInputWithinItsLimits) {
  GameObject& tank = MakeObject("Tank");
  GameObject& turret = MakeObject("Turret", &tank.transform());
  auto& look = turret.AddComponent<LookAround>();
  look.SensitivityX = 2;
  look.SensitivityY = 1;
  look.MinimumY = -5;
  look.MaximumY = 20;
  TouchInput::SetAxis("Mouse X", 1);
  TouchInput::SetAxis("Mouse Y", 1);
  // Mouse input counts per frame, not per second: 30 frames * 1 * SensitivityX 2 = 60 degrees. The
  // vertical sum would be 30 * 1 = 30, which MaximumY holds at 20.
  StepFrames(30);
  EXPECT_NEAR(look.rotationX, 60, 1e-3);
  EXPECT_FLOAT_EQ(look.rotationY, 20);  // clamped
  const Vector3 aim = turret.transform().forward();
  // Taking atan2 of x over z gives the heading in degrees clockwise from +z, so this checks the
  // transform itself and not just the stored rotationX.
  EXPECT_NEAR(std::atan2(aim.x, aim.z) * Mathf::Rad2Deg, 60, 0.5f);
  // Positive rotationY aims upward: at 20 degrees the y part is sin 20 = 0.34, just over the
  // limit.
  EXPECT_GT(aim.y, 0.3f);
  // Turning the tank turns the turret with it.
  tank.transform().SetEulerAngles({0, 90, 0});
  TouchInput::SetAxis("Mouse X", 0);
  TouchInput::SetAxis("Mouse Y", 0);
  StepFrames(1);
  const Vector3 turned = turret.transform().forward();
  // The turret's 60 degrees are local to its parent, so the tank's 90 adds to them: 90 + 60 = 150.
  EXPECT_NEAR(std::atan2(turned.x, turned.z) * Mathf::Rad2Deg, 150, 0.5f);
}

TEST_F(WeaponsTest, AnAimedTurretTurnsWithTheMouseOnlyWhileAimingAndWithItsStickAlways) {
  TouchInput::RegisterVirtualButton("Fire2");
  GameObject& turret = MakeObject("Turret");
  auto& look = turret.AddComponent<LookAround>();
  look.SensitivityX = 2;
  look.aimButton = "Fire2";
  look.stickAxisX = "TurretX";
  look.StickSpeed = 60;
  TouchInput::SetAxis("Mouse X", 1);  // the pointer on its way to a button
  StepFrames(30);
  EXPECT_FLOAT_EQ(look.rotationX, 0);
  TouchInput::SetButtonDown("Fire2");
  StepFrames(10);
  // Only the ten frames with the aim button down count: 10 * 2 = 20. The 30 frames before it left
  // no stored movement to be released later.
  EXPECT_NEAR(look.rotationX, 20, 1e-3);
  TouchInput::SetButtonUp("Fire2");
  TouchInput::SetAxis("Mouse X", 0);
  TouchInput::SetAxis("TurretX", -0.5f);
  StepSeconds(1);
  // The stick works by time and needs no aim button: -0.5 * 60 degrees per second * 1 s = -30,
  // added to the 20 already there. The tolerance is wider than for the mouse because the result
  // depends on frame times.
  EXPECT_NEAR(look.rotationX, 20 - 30, 1.5f);
}

// The wall's front face is at z 29.5, so the shell bursts near (0, 1.5, 29.5). Near is then about
// 2.4 m away, Far about 4.8 m and Out about 9.7 m, which puts the first two inside the 7 m radius
// and the last outside. Moving a box or the wall shifts these distances.
TEST_F(WeaponsTest, AShellExplodesOnImpactAndPushesBodiesByDistance) {
  Ground();
  Box("Wall", {0, 2, 30}, {20, 4, 1});
  GameObject& near = Box("Near", {1.5f, 0.5f, 28}, {1, 1, 1}, 50);
  GameObject& far = Box("Far", {-4, 0.5f, 27}, {1, 1, 1}, 50);
  GameObject& out = Box("Out", {9, 0.5f, 26}, {1, 1, 1}, 50);
  auto& nearHp = near.AddComponent<DamageManager>();
  auto& farHp = far.AddComponent<DamageManager>();
  // The boxes must be at rest before the shot, since the speeds read later are taken as the work
  // of the blast alone.
  StepSeconds(0.5);

  GameObject& gun = Box("Cannon", {0, 1.5f, 0}, {1, 1, 1});
  auto& launcher = gun.AddComponent<WeaponLauncher>();
  launcher.Missile = ShellTemplate(7, 4000, 60);
  launcher.MissileSpeed = 90;
  launcher.Shoot();
  EXPECT_EQ(launcher.shotsFired, 1);
  // At 90 m/s the shell needs about 0.33 s to reach the wall; the rest is time for the push to
  // show, before friction has stopped the boxes.
  StepSeconds(0.5);

  auto speed = [](GameObject& o) { return o.GetComponent<Rigidbody>()->velocity().magnitude(); };
  EXPECT_GT(speed(near), speed(far));
  EXPECT_GT(speed(far), 0.5f);
  EXPECT_LT(speed(out), 0.05f);
  EXPECT_LT(nearHp.HP, farHp.HP);
  EXPECT_LT(farHp.HP, 100);
  EXPECT_EQ(Count("Shell(Clone)"), 0);  // spent
  // Pushed away from the blast, and lifted.
  const Vector3 away = near.GetComponent<Rigidbody>()->velocity();
  // Near stands to the +x side of the impact and in front of the wall, so it must move toward +x
  // and not toward the wall.
  EXPECT_GT(away.x, 0);
  EXPECT_LT(away.z, 0.5f);
}

TEST_F(WeaponsTest, ABulletHurtsWhatItHitsAndNeverItsShooter) {
  GameObject& heli = Box("Heli", {0, 5, 0}, {2, 2, 6}, 100);
  // A kinematic body neither falls nor gets pushed, so the muzzle stays level with the target at y
  // 5.
  heli.GetComponent<Rigidbody>()->isKinematic = true;
  GameObject& muzzle = MakeObject("Muzzle", &heli.transform());
  muzzle.transform().SetLocalPosition({0, 0, 0});  // inside its own hull
  auto& gun = heli.AddComponent<WeaponLauncher>();
  gun.MissileOuter = {Ref(&muzzle)};
  gun.Missile = ShellTemplate(0, 0, 30);
  auto& target = Box("Target", {0, 5, 25}, {2, 2, 2}).AddComponent<DamageManager>();
  StepFrames(2);
  gun.Shoot();
  // The target's front face is at z 24, so the launcher's default speed must cover 24 m in this
  // time, 40 m/s or more.
  StepSeconds(0.6);
  // Starting from 100, one hit of 30 leaves exactly 70; a shell counted twice would leave 40.
  EXPECT_EQ(target.HP, 70);
  EXPECT_FALSE(target.isDead);
}

TEST_F(WeaponsTest, AutoFireShootsAtALiveTargetInItsSightsAtItsRate) {
  GameObject& gun = MakeObject("Gun");
  auto& launcher = gun.AddComponent<WeaponLauncher>();
  launcher.Missile = ShellTemplate(0, 0, 1);
  launcher.FireRate = 0.5f;
  launcher.AimAngle = 10;
  auto& target = Box("Target", {20, 0, 0}, {2, 2, 2}).AddComponent<DamageManager>();
  // Far more health than the shots can take at 1 damage each, so the target stays alive and a halt
  // in firing is never due to its death.
  target.HP = target.HPmax = 1000;
  StepSeconds(1);
  EXPECT_EQ(launcher.shotsFired, 0);  // not on auto-fire
  launcher.AutoFire = true;
  StepSeconds(1);
  EXPECT_EQ(launcher.shotsFired, 0);  // the target is off to the side
  // Turns the gun from +z to +x, straight at the target. Before this it was 90 degrees off, well
  // outside the AimAngle of 10.
  gun.transform().SetEulerAngles({0, 90, 0});
  StepSeconds(2.01);
  // FireRate is the time between shots, so 2 s at 0.5 s gives four, or five if the first goes off
  // at once. The extra 0.01 s keeps the last one from falling on the edge of the step.
  EXPECT_GE(launcher.shotsFired, 4);
  EXPECT_LE(launcher.shotsFired, 5);
  const int fired = launcher.shotsFired;
  launcher.AutoFire = false;
  StepSeconds(1);
  EXPECT_EQ(launcher.shotsFired, fired);
  // The fire button fires on auto-fire with nothing in the sights.
  gun.transform().SetEulerAngles({0, 0, 0});
  launcher.AutoFire = true;
  TouchInput::SetButtonDown("Fire1");
  StepSeconds(1.01);
  EXPECT_GE(launcher.shotsFired, fired + 2);
}

// Each object is hit past zero, told to die again and damaged once more, yet must report one death
// and leave one wreck. Both endings are run: destroying the object and merely switching it off.
TEST_F(WeaponsTest, DamageManagerDiesOnceAtZero) {
  int deaths = 0;
  auto effect = MakePrefab("Wreck", [](GameObject&) {});
  struct Case {
    bool destroy;
  };
  for (Case c : {Case{true}, Case{false}}) {
    GameObject& o = MakeObject("Target");
    auto& dm = o.AddComponent<DamageManager>();
    dm.destroyOnDead = c.destroy;
    dm.Effect = effect;
    dm.OnDead([&](DamageManager&) { ++deaths; });
    // The Ref tests false once its object is destroyed, so it can be asked about the object
    // afterwards where the plain reference o could not.
    Ref<GameObject> ref(&o);
    dm.ApplyDamage(60);
    EXPECT_EQ(dm.HP, 40);
    EXPECT_FALSE(dm.isDead);
    // 40 - 60 would be -20; health stops at 0.
    dm.ApplyDamage(60);
    EXPECT_EQ(dm.HP, 0);
    EXPECT_TRUE(dm.isDead);
    dm.dead();  // already dead: nothing more
    dm.ApplyDamage(10);
    // Gives the removal a frame to take effect before the Ref is tested.
    StepFrames(1);
    if (c.destroy) {
      EXPECT_FALSE(ref);
    } else {
      ASSERT_TRUE(ref);
      EXPECT_FALSE(ref->activeSelf());
    }
  }
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(Count("Wreck(Clone)"), 2);
}

TEST_F(WeaponsTest, DeadIsCallableByNameAsOtherFoldersReachIt) {
  GameObject& o = MakeObject("Target");
  auto& dm = o.AddComponent<DamageManager>();
  // Keeps the object after death, so dm can still be read below.
  dm.destroyOnDead = false;
  const MethodInfo* dead = dm.type().FindMethod("dead");
  ASSERT_NE(dead, nullptr);
  dead->call(dm, {});
  EXPECT_TRUE(dm.isDead);
  EXPECT_EQ(dm.type().name, "DamageManager");
}

}  // namespace
