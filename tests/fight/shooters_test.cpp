// Gun enemies, projectiles, the ragdoll on impact and the blasts.
#include <gtest/gtest.h>

#include "fight/disable_ragdoll.h"
#include "fight/enemy_shooting.h"
#include "fight/explosions.h"
#include "fight/projectile.h"
#include "platform/kits/combat/enemy_manager.h"
#include "platform/kits/combat/fighter_setup.h"
#include "platform/kits/weapons/damage_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "scenes/game_setup.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Builds each scene from small parts: a hero, a gunman whose AI is off, and a bullet template. The
// shots then come from the shooting component alone.
class ShooterTest : public RuntimeTest {
 protected:
  ShooterTest() { scenes::InstallPlatformServices(rt()); }
  ~ShooterTest() override { runtime_.reset(); }

  PlayerCombat& Hero(Vector3 at) {
    GameObject& o = MakeObject("Player");
    o.transform().SetPosition(at);
    return combat_setup::MakePlayer(o, 100);  // with its hurt box
  }
  // Without gravity the bullet flies level at the muzzle's height. It looks for the "Player" tag,
  // and destroyOnHit is off, so it goes on after a hit.
  static PrefabRef Bullet(float speed) {
    return MakePrefab("Bullet", [speed](GameObject& o) {
      auto& body = o.AddComponent<Rigidbody>();
      body.useGravity = false;
      o.AddComponent<SphereCollider>().radius = 0.15f;
      auto& p = o.AddComponent<Projectile>();
      p.speed = speed;
      p.tag = "Player";
      p.for_enemybullet = true;
      p.destroyOnHit = false;
    });
  }
  Enemy_Shooting& Gunman(Vector3 at, float delay) {
    GameObject& o = MakeObject("Gunman");
    o.transform().SetPosition(at);
    EnemyAI& ai = combat_setup::MakeEnemy(o, 50);
    // Keeps the gunman where he was put. He can still be hit, knocked down and get up.
    ai.enableAI = false;
    // A hero within 6 is in range. The tests place him 4 or 2 away to draw fire, and 22 away to
    // prevent it.
    ai.midRangeDistance = 6;
    ai.Face(at.x > 0 ? DIRECTION::Right : DIRECTION::Left);
    auto& gun = o.AddComponent<Enemy_Shooting>();
    gun.projectileTemplate = Bullet(10);
    gun.shootDelay = delay;
    gun.enemy = ai.animator;
    GameObject& muzzle = MakeObject("Muzzle", &o.transform());
    // At a height of 1, so the level shot passes through the hero's hurt box and not along the
    // ground.
    muzzle.transform().SetLocalPosition({0, 1, 0});
    gun.shootPoint = Ref(&muzzle);
    return gun;
  }
};

TEST_F(ShooterTest, WithTheDefaultDelayTheGunmanFiresOncePerScene) {
  Hero({0, 0, 0});
  // The delay far outlasts the 20 s stepped below, so the first shot remains the only one.
  Gunman({4, 0, 0}, 10000);
  StepSeconds(20);
  EXPECT_EQ(LogCount("Shoot"), 1);
}

TEST_F(ShooterTest, ABulletForTheHeroTakesTwoHealthAndFliesOn) {
  PlayerCombat& hero = Hero({0, 0, 0});
  Enemy_Shooting& gun = Gunman({4, 0, 0}, 10000);
  // By now the bullet has flown about 0.15 s at speed 10, so it is near x = 2.5 and hasn't reached
  // the hero.
  StepSeconds(0.6);  // the trigger, then the shot 0.45 s later
  GameObject* bullet = GameObject::Find("Bullet(Clone)");
  ASSERT_NE(bullet, nullptr);
  EXPECT_LT(bullet->GetComponent<Rigidbody>()->velocity().x, 0);  // toward the hero
  StepSeconds(0.6);
  // 100 - 2 = 98: the damage is taken once, although the bullet passes right through him.
  EXPECT_EQ(hero.health->CurrentHp, 98);
  // Looked up again, because the earlier pointer would dangle if the hit had destroyed the bullet.
  ASSERT_NE(GameObject::Find("Bullet(Clone)"), nullptr);
  EXPECT_LT(GameObject::Find("Bullet(Clone)")->transform().position().x, -1.0f);
  // Missed shots are cleared away.
  StepSeconds(5);
  EXPECT_EQ(GameObject::Find("Bullet(Clone)"), nullptr);
  (void)gun;
}

TEST_F(ShooterTest, AKnockedDownGunmanDoesNotFire) {
  // The hero starts far off so that no shot is fired before the knock-down lands.
  PlayerCombat& hero = Hero({-20, 0, 0});  // out of range
  Enemy_Shooting& gun = Gunman({2, 0, 0}, 10000);
  auto* ai = gun.GetComponent<EnemyAI>();
  StepFrames(1);
  DamageObject d;
  d.damage = 1;
  d.knockDown = true;
  d.from = DIRECTION::Left;
  ai->Hit(d);
  hero.transform().SetPosition({0, 0, 0});  // close now, but the gunman is down
  // Longer than the 0.45 s a shot takes, so a gunman on his feet would have fired by now.
  StepSeconds(1.2);
  EXPECT_FALSE(LogContains("Shoot"));
  EXPECT_TRUE(ai->state == UNITSTATE::KNOCKDOWN || ai->state == UNITSTATE::KNOCKDOWNGROUNDED);
  StepSeconds(1.5);  // up again
  EXPECT_TRUE(LogContains("Shoot"));
}

TEST_F(ShooterTest, AHeroBulletHitsAnEnemyOnceAndGoes) {
  GameObject& o = MakeObject("Thug");
  o.transform().SetPosition({3, 0, 0});
  EnemyAI& thug = combat_setup::MakeEnemy(o, 50);
  thug.enableAI = false;
  GameObject& shot = MakeObject("Shot");
  shot.transform().SetPosition({0, 1, 0});
  shot.AddComponent<Rigidbody>().useGravity = false;
  shot.AddComponent<SphereCollider>().radius = 0.15f;
  auto& p = shot.AddComponent<Projectile>();
  DamageObject d;
  d.damage = 12;
  p.SetDamage(d);
  StepSeconds(0.6);
  // 50 - 12 = 38. This bullet keeps the default destroyOnHit, so it disappears on the hit and
  // can't strike twice.
  EXPECT_EQ(thug.health->CurrentHp, 38);
  EXPECT_EQ(GameObject::Find("Shot"), nullptr);
}

TEST_F(ShooterTest, OnlyAMovingHeroKnocksTheRagdollOver) {
  GameObject& npc = MakeObject("Passer");
  npc.AddComponent<Rigidbody>();
  auto& rag = npc.AddComponent<disableRagdoll>();
  GameObject& bones = MakeObject("Bones", &npc.transform());
  auto& bone = bones.AddComponent<Rigidbody>();
  auto& boneCollider = bones.AddComponent<BoxCollider>();
  rag.playerRoot = Ref(&bones);
  // With false the body comes to rest: the bones turn kinematic and their colliders go off, so
  // they follow the figure without disturbing it.
  rag.DisableRagdoll(false);
  StepFrames(1);
  EXPECT_FALSE(npc.GetComponent<Rigidbody>()->useGravity);
  EXPECT_TRUE(bone.isKinematic);
  EXPECT_FALSE(boneCollider.enabled());

  GameObject& hero = MakeObject("Hero");
  hero.tag = "Player";
  // Far enough away that physics makes no contact of its own, even while he moves at 3 along x.
  // The collisions below are handed over by the test.
  hero.transform().SetPosition({0, 0, 20});
  auto& heroBody = hero.AddComponent<Rigidbody>();
  heroBody.useGravity = false;
  auto& heroCollider = hero.AddComponent<BoxCollider>();
  StepFrames(1);
  Collision hit;
  hit.collider = &heroCollider;
  // The collider's body has no speed yet, so the touch is ignored even with the "Player" tag.
  rag.OnCollisionEnter(hit);  // standing still
  EXPECT_TRUE(bone.isKinematic);
  heroBody.SetVelocity({3, 0, 0});
  rag.OnCollisionEnter(hit);
  EXPECT_FALSE(bone.isKinematic);
  EXPECT_TRUE(boneCollider.enabled());
  // The fallen figure is still there at 5.9 s and switched off at 6.1 s, so it lies for six
  // seconds.
  StepSeconds(5.9);
  EXPECT_TRUE(npc.activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(npc.activeSelf());
}

TEST_F(ShooterTest, TheBlastEndsWhatIsInsideItsRadiusAfterItsDelay) {
  auto damageable = [&](const char* name, Vector3 at) -> DamageManager& {
    GameObject& o = MakeObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>();
    auto& dm = o.AddComponent<DamageManager>();
    // A destroyed object would leave near dangling, and the count of deaths could not be read.
    dm.destroyOnDead = false;  // kept, to count its deaths
    return dm;
  };
  DamageManager& near = damageable("Near", {1, 0, 0});
  DamageManager& far = damageable("Far", {9, 0, 0});
  GameObject& bomb = MakeObject("Bomb");
  auto& blast = bomb.AddComponent<ExplosionRadius>();
  blast.Radius = 3;
  blast.ExplosionDelay = 1;
  // The blast comes between 0.9 and 1.1 s. At distance 1 the first target is inside the radius of
  // 3, and at 9 the second is well outside.
  StepSeconds(0.9);
  EXPECT_EQ(near.deaths, 0);
  StepSeconds(0.2);
  EXPECT_EQ(near.deaths, 1);
  EXPECT_EQ(far.deaths, 0);
}

TEST_F(ShooterTest, ABurstPropFliesApartAndClearsAway) {
  GameObject& crate = MakeObject("Crate");
  MakeObject("Plank", &crate.transform());
  // Two levels deep, to show that the burst reaches the whole hierarchy and not just the direct
  // children.
  MakeObject("Nail", &MakeObject("Lid", &crate.transform()).transform());
  crate.AddComponent<dummyExplosion>();
  StepFrames(2);
  for (const char* piece : {"Crate", "Plank", "Lid", "Nail"}) {
    GameObject* o = GameObject::Find(piece);
    ASSERT_NE(o, nullptr) << piece;
    // Every piece, the crate included, is detached and gets its own body, so each flies separately
    // and has to be cleared away separately.
    EXPECT_EQ(o->transform().parent(), nullptr) << piece;
    EXPECT_NE(o->GetComponent<Rigidbody>(), nullptr) << piece;
  }
  StepSeconds(5.1);
  EXPECT_EQ(GameObject::Find("Nail"), nullptr);
  EXPECT_EQ(GameObject::Find("Crate"), nullptr);
}

TEST_F(ShooterTest, OnlyHittersAreClearedByTheTrigger) {
  GameObject& wall = MakeObject("Wall");
  auto& remover = wall.AddComponent<COLIDING_SCRIPT1>();
  GameObject& hitter = MakeObject("Rock");
  hitter.tag = "Hitter";
  GameObject& other = MakeObject("Ball");
  // The trigger is called directly, so no physics step is needed. The tag decides: "Hitter" is
  // switched off, not destroyed, which is why it can still be asked.
  remover.OnTriggerEnter(hitter.AddComponent<SphereCollider>());
  remover.OnTriggerEnter(other.AddComponent<SphereCollider>());
  EXPECT_FALSE(hitter.activeSelf());
  EXPECT_TRUE(other.activeSelf());
}

}  // namespace
