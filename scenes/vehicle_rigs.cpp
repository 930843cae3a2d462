/*
 * Assembles a tank and a helicopter from model, physics, controls, weapon and camera, and swaps
 * the paint on finished vehicles. The effects nest: a launcher holds a round's prefab, and the
 * round holds the burst it leaves where it strikes. Each vehicle builder looks up named model
 * parts, makes or skips what is absent, and returns plain pointers into the scene, which do not
 * keep the objects alive. The cameras start disabled, so a scene has to enable one when its driver
 * gets in.
 */
#include "scenes/vehicle_rigs.h"

#include <vector>

#include "platform/kits/sound/vehicle_sound.h"
#include "platform/kits/sound/weapon_sound.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/kits/weapons/look_around.h"
#include "platform/kits/weapons/tank_controller.h"
#include "platform/kits/weapons/weapon_launcher.h"
#include "platform/kits/weapons/weapon_shell.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderers.h"
#include "platform/render/model_library.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

namespace scenes {
namespace {

// A glowing ball that lights for a moment, `ahead` along the object's forward.
void Flash(GameObject& o, Color color, float size, float ahead, float seconds) {
  GameObject& ball = o.runtime().CreateObject("Flash", &o.transform());
  auto& look = ball.AddComponent<Renderer>();
  look.shape = PrimitiveType::Sphere;
  look.material().color = color;
  look.material().EnableKeyword("_EMISSION");
  look.material().SetColor("_EmissionColor", color);
  ball.transform().SetLocalScale({size, size, size * 1.6f});
  ball.transform().SetLocalPosition({0, 0, ahead});
  o.runtime().Destroy(&ball, seconds);
}

// Sparks (and for a shell, smoke) thrown out from a point once.
void Burst(GameObject& o, Color color, int count, float speed, float size, float lifetime) {
  auto& p = o.AddComponent<ParticleSystem>();
  p.looping = false;
  p.duration = 0.1f;
  p.emissionRate = 0;
  p.burstCount = count;
  p.startSpeed = speed;
  p.startSpeedVariation = 0.5f;
  p.startSize = size;
  p.startSizeVariation = 0.3f;
  p.startLifetime = lifetime;
  p.startLifetimeVariation = 0.3f;
  p.startColor = color;
  p.colorOverLifetime = true;
  // With alpha 0 at the end, the sparks fade to grey and out while they grow to 2.5 times their
  // size.
  p.endColor = {0.3f, 0.3f, 0.3f, 0};
  p.endSizeMultiplier = 2.5f;
  p.gravityModifier = 0.3f;
  p.shapeType = ParticleSystemShapeType::Sphere;
  p.shapeRadius = size * 0.5f;
  // In world space the sparks fly on their own and do not move with the object.
  p.simulationSpace = ParticleSystemSimulationSpace::World;
}

// The flash at the muzzle of a shot, and the burst where a round strikes.
PrefabRef MuzzleFlash(const std::string& name, float size) {
  return MakePrefab(name, [size](GameObject& o) {
    Flash(o, {1, 0.85f, 0.4f, 1}, size, size * 0.5f, 0.07f);
    // Outlasts the ball's 0.07 seconds, then removes the holder, which would otherwise pile up
    // with each shot.
    o.runtime().Destroy(&o, 0.1f);
  });
}
PrefabRef ImpactBurst(const std::string& name, float size, int sparks) {
  return MakePrefab(name, [size, sparks](GameObject& o) {
    Flash(o, {1, 0.6f, 0.2f, 1}, size, 0, 0.12f);
    // Speed and spark size follow the blast's size: at 2.2 the sparks leave at 13.2 and measure
    // 0.77, before variation.
    Burst(o, {1, 0.75f, 0.3f, 1}, sparks, size * 6, size * 0.35f, 0.6f);
    o.runtime().Destroy(&o, 1.2f);
  });
}

// A glowing round drawn long along its flight, leaving a short bright streak: a tracer.
void Tracer(GameObject& o, Color color, float width, float length, float streakSeconds) {
  auto& look = o.AddComponent<Renderer>();
  look.shape = PrimitiveType::Sphere;
  look.material().color = color;
  look.material().EnableKeyword("_EMISSION");
  look.material().SetColor("_EmissionColor", color);
  o.transform().SetLocalScale({width, width, length});
  auto& streak = o.AddComponent<TrailRenderer>();
  streak.time = streakSeconds;
  streak.minVertexDistance = 0.5f;
  streak.startWidth = width * 0.8f;
  streak.endWidth = 0;
  streak.startColor = color;
  // The tail reddens as it thins out: the shell's 1, 0.7, 0.3 ends at 1, 0.42, 0.09 with alpha 0.
  streak.endColor = {color.r, color.g * 0.6f, color.b * 0.3f, 0};
}

PrefabRef ShellPrefab() {
  return MakePrefab("Shell", [](GameObject& o) {
    Tracer(o, {1, 0.7f, 0.3f, 1}, 0.3f, 1.2f, 0.12f);
    auto& shell = o.AddComponent<WeaponShell>();
    shell.GravityScale = 0.25f;
    shell.Damage = 60;
    shell.ExplosionForce = 1500;  // an impulse: a crate flies a few metres
    shell.ExplosionRadius = 7;
    // At the cannon's speed of 70, five seconds carry a shell some 350 m; the bullets get the same
    // reach from 140 over 2.5 seconds.
    shell.LifeTime = 5;
    shell.ImpactEffect = ImpactBurst("ShellBlast", 2.2f, 40);
    o.AddComponent<ShellSound>();
  });
}

PrefabRef BulletPrefab() {
  return MakePrefab("Bullet", [](GameObject& o) {
    Tracer(o, {1, 0.9f, 0.45f, 1}, 0.12f, 1.4f, 0.05f);
    auto& shell = o.AddComponent<WeaponShell>();
    shell.Damage = 8;
    shell.ExplosionForce = 150;
    shell.LifeTime = 2.5f;
    shell.ImpactEffect = ImpactBurst("BulletHit", 0.5f, 8);
    o.AddComponent<ShellSound>();
  });
}

// `at` is in the parent's local space, so the camera follows the parent's turns; a positive pitch
// tilts it down.
Camera& ChaseCamera(Runtime& rt, const std::string& name, Transform& parent, Vector3 at, float pitch) {
  GameObject& eye = rt.CreateObject(name, &parent);
  eye.tag = "MainCamera";
  eye.transform().SetLocalPositionAndRotation(at, Quaternion::Euler(pitch, 0, 0));
  auto& camera = eye.AddComponent<Camera>();
  camera.set_enabled(false);
  return camera;
}

}  // namespace

CarSpec CityCarSpec() { return {}; }

CarSpec CityBikeSpec() {
  // Fields not named here keep CarSpec's defaults, and those named must stay in the struct's
  // declaration order. A track of 0 puts the wheels in one line.
  return {.mass = 220, .size = {0.7f, 1.0f, 2.0f}, .wheelBase = 1.4f, .track = 0, .power = 90, .brakePower = 2000};
}

TankRig BuildTank(Runtime& rt, Vector3 at, Quaternion rotation) {
  // Tracks on road-wheel springs, a turret that turns with the look input, a cannon on it.
  TankRig rig;
  GameObject& tank = rt.CreateObject("Tank");
  tank.transform().SetPositionAndRotation(at + Vector3{0, 0.1f, 0}, rotation);
  ModelLibrary::Get().BuildInto("tank", tank);
  auto& body = tank.AddComponent<Rigidbody>();
  body.mass = 20000;
  body.centerOfMass = {0, 0.6f, 0};
  auto& hull = tank.AddComponent<BoxCollider>();
  hull.center = {0, 0.8f, 0};
  hull.size = {3.6f, 1.0f, 6.2f};
  // The turret too, so what is behind it (a camera's boom, a shell) meets it.
  auto& top = tank.AddComponent<BoxCollider>();
  // This box belongs to the tank itself, so it does not turn with the turret. It spans 1.5 to 2.2
  // in height, above the hull's 0.3 to 1.3.
  top.center = {0, 1.85f, -0.3f};
  top.size = {2.2f, 0.7f, 2.6f};
  // Traffic stops behind it and goes round it when it is left standing in a lane.
  auto& inTheWay = tank.AddComponent<TrafficObstacle>();
  inTheWay.radius = 3.1f;
  inTheWay.person = false;
  auto& tracks = tank.AddComponent<TankController>();
  auto& tankSound = tank.AddComponent<VehicleSound>();
  tankSound.engineClip = "TankEngine";
  tankSound.idlePitch = 0.8f;
  tankSound.revPitch = 0.7f;
  tracks.HullBottom = -0.3f;  // the hull's box starts 0.3 m above the track soles
  tracks.TrackWidth = 3.5f;
  tracks.TrackLength = 6;
  Transform* turret = tank.transform().Find("Turret");
  Transform* barrel = tank.transform().Find("Barrel");
  // When the model has no Turret, an empty one is made, so that the look, muzzle, cannon and
  // camera below have something to hang on.
  GameObject* turretObject = turret ? &turret->gameObject() : &rt.CreateObject("Turret", &tank.transform());
  // Moved under the turret so that the two turn as one; a model without a barrel skips this.
  if (barrel) barrel->SetParent(&turretObject->transform(), true);
  auto& turn = turretObject->AddComponent<LookAround>();
  turn.SensitivityY = 0;
  // The mouse aims while the look button is held; the turret stick aims on its own.
  turn.aimButton = "Fire2";
  turn.stickAxisX = "TurretX";
  turn.set_enabled(false);
  GameObject& muzzle = rt.CreateObject("TankMuzzle", &turretObject->transform());
  // A child of the turret, so this point 4.5 ahead of it swings round with the aim.
  muzzle.transform().SetLocalPosition({0, 0.05f, 4.5f});
  auto& cannon = turretObject->AddComponent<WeaponLauncher>();
  cannon.Missile = ShellPrefab();
  turretObject->AddComponent<WeaponSound>().shotClip = "Cannon";
  cannon.MissileOuter = {Ref(&muzzle)};
  cannon.MissileSpeed = 70;
  cannon.FireRate = 1.2f;
  cannon.AimAngle = 4;
  cannon.MuzzleEffect = MuzzleFlash("CannonFlash", 1.1f);
  // Hung on the turret, not the hull, so the view turns with the gun.
  Camera& camera = ChaseCamera(rt, "TankCamera", turretObject->transform(), {0, 4, -11}, 12);
  tracks.driverCamera = Ref(&camera);
  rig.tank = &tank;
  rig.turret = turretObject;
  rig.tracks = &tracks;
  rig.look = &turn;
  rig.cannon = &cannon;
  rig.camera = &camera;
  return rig;
}

HelicopterRig BuildHelicopter(Runtime& rt, Vector3 at, Quaternion rotation) {
  // Rotor lift, two guns under the nose.
  HelicopterRig rig;
  GameObject& heli = rt.CreateObject("Helicopter");
  heli.transform().SetPositionAndRotation(at, rotation);
  ModelLibrary::Get().BuildInto("helicopter", heli);
  auto& body = heli.AddComponent<Rigidbody>();
  body.mass = 1500;
  body.angularDrag = 2;
  auto& cabin = heli.AddComponent<BoxCollider>();
  // The box spans 0 to 2.6 in height, so its underside is level with the object's origin, in
  // keeping with the SkidOffset of 0 below.
  cabin.center = {0, 1.3f, 0};
  cabin.size = {2.0f, 2.6f, 4.4f};
  // On the road it is in the traffic's way too (the look ahead leaves it alone once aloft).
  auto& inTheWay = heli.AddComponent<TrafficObstacle>();
  inTheWay.radius = 2.2f;
  inTheWay.person = false;
  auto& pilot = heli.AddComponent<HelicopterController>();
  auto& rotorSound = heli.AddComponent<VehicleSound>();
  rotorSound.engineClip = "Helicopter";
  rotorSound.idlePitch = 0.75f;
  rotorSound.revPitch = 0.5f;
  rotorSound.maxDistance = 160;
  pilot.SkidOffset = 0;
  // Skipped when the model has no MainRotor. The hub gives the rotor and its cross one pivot, so a
  // single tween turns both.
  if (Transform* rotor = heli.transform().Find("MainRotor")) {
    GameObject& hub = rt.CreateObject("RotorHub", &heli.transform());
    hub.transform().SetLocalPosition({0, 3.05f, 0});
    rotor->SetParent(&hub.transform(), true);
    if (Transform* cross = heli.transform().Find("MainRotorCross")) cross->SetParent(&hub.transform(), true);
    // A full turn in 0.4 seconds, 150 a minute, without end; the linear ease keeps the speed even
    // where one loop meets the next.
    Tween::BlendableLocalRotateBy(hub.transform(), {0, 360, 0}, 0.4f).SetEase(Ease::Linear).SetLoops(-1);
  }
  GameObject& stuff = rt.CreateObject("HelicopterStuff", &heli.transform());
  std::vector<Ref<GameObject>> muzzles;
  for (float side : {-1.1f, 1.1f}) {
    GameObject& gun = rt.CreateObject(side < 0 ? "GunLeft" : "GunRight", &stuff.transform());
    gun.transform().SetLocalPositionAndRotation({side, 1.0f, 2.4f}, Quaternion::Euler(4, 0, 0));
    muzzles.push_back(Ref(&gun));
  }
  auto& guns = stuff.AddComponent<WeaponLauncher>();
  guns.Missile = BulletPrefab();
  stuff.AddComponent<WeaponSound>().volume = 0.5f;
  guns.MissileOuter = muzzles;
  guns.MissileSpeed = 140;
  guns.FireRate = 0.12f;
  guns.Spread = 0.6f;
  guns.MuzzleEffect = MuzzleFlash("GunFlash", 0.35f);
  // Under the same object as the guns, so switching that object off takes both away at once.
  Camera& camera = ChaseCamera(rt, "HelicopterCamera", stuff.transform(), {0, 5, -16}, 12);
  pilot.pilotCamera = Ref(&camera);
  rig.helicopter = &heli;
  rig.stuff = &stuff;
  rig.body = &body;
  rig.pilot = &pilot;
  rig.guns = &guns;
  rig.camera = &camera;
  return rig;
}

bool Repaint(GameObject& root, const std::string& name, const MaterialPtr& paint) {
  if (!paint) return false;
  bool any = false;
  for (Renderer* r : root.GetComponentsInChildren<Renderer>(true)) {
    // This is a copy of the slots: the renderer keeps its old materials until the list is set
    // back.
    std::vector<MaterialPtr> materials = r->sharedMaterials();
    bool changed = false;
    for (MaterialPtr& m : materials) {
      if (!m || m->name != name) continue;
      // The paint starts as the model's own material, under its own name.
      if (!any) {
        // Copying the looks overwrites the name too, so it is kept aside and put back. With three
        // matching slots, the first fills the paint and all three then point to that one object,
        // so a later texture change shows on each.
        const std::string own = paint->name;
        *paint = *m;
        paint->name = own;
      }
      m = paint;
      changed = any = true;
    }
    if (changed) r->SetSharedMaterials(std::move(materials));
  }
  return any;
}

bool RepaintForSkins(GameObject& root, const std::string& name, const MaterialPtr& paint, const std::string& texture) {
  // The colour and texture are set after the repaint, which copies the model's own over them. On
  // false the paint has not been altered.
  if (!Repaint(root, name, paint)) return false;
  // A texture's colour tints the material's, so the material itself stays white.
  paint->color = Color::white();
  paint->mainTexture = texture;
  return true;
}

}  // namespace scenes
