// The firing range: the tank and the helicopter from data/levels/arsenal_test.json's pads,
// each with its own camera and guns, and crates to shoot. "Drive Tank" and "Fly Helicopter"
// hand the controls (and the view) to one or the other; the fire button shoots its gun.
#include <string>
#include <vector>

#include "platform/kits/weapons/damage_manager.h"
#include "platform/kits/weapons/look_around.h"
#include "platform/kits/weapons/weapon_launcher.h"
#include "platform/level/level_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/audio/audio.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "scenes/menu_widgets.h"
#include "scenes/scene_builders.h"
#include "scenes/vehicle_rigs.h"
#include "world/mobile_manager.h"
#include "world/phone_screen.h"

namespace scenes {

void BuildArsenalScene(Runtime& rt) {
  const LevelData level = LoadLevel(LevelFile("arsenal_test"));
  GameObject& root = BuildLevel(rt, level);
  RenderSettings::SetAmbientLight({0.4f, 0.42f, 0.46f, 1});
  // The crates are targets: shot to pieces after enough hits.
  Transform* geometry = root.transform().Find("Geometry");
  for (Transform* child : geometry ? geometry->children() : std::vector<Transform*>{}) {
    if (child->gameObject().name.rfind("Target", 0) != 0) continue;
    auto& dm = child->gameObject().AddComponent<DamageManager>();
    dm.HP = dm.HPmax = 120;
    dm.deadDelay = 0.4f;
  }

  // The tank and the helicopter on their pads.
  Vector3 at;
  Quaternion facing;
  auto onPad = [&](const char* spawn) {
    const LevelSpawn* s = level.FindSpawn(spawn);
    at = s ? s->position : Vector3{};
    facing = s ? Quaternion::Euler(s->rotation) : Quaternion{};
  };
  onPad("TankSpawn");
  TankRig tankRig = BuildTank(rt, at, facing);
  onPad("HeliSpawn");
  HelicopterRig heliRig = BuildHelicopter(rt, at, facing);
  GameObject& tank = *tankRig.tank;
  GameObject& heli = *heliRig.helicopter;
  Camera& tankCamera = *tankRig.camera;
  Camera& heliCamera = *heliRig.camera;
  WeaponLauncher& cannon = *tankRig.cannon;
  WeaponLauncher& heliGuns = *heliRig.guns;
  LookAround& turn = *tankRig.look;

  // An overview until the player picks a vehicle.
  GameObject& overview = rt.CreateObject("Main Camera");
  overview.tag = "MainCamera";
  overview.transform().SetPositionAndRotation({0, 18, -70}, Quaternion::Euler(18, 0, 0));
  Camera& overviewCamera = overview.AddComponent<Camera>();

  // The controls: which vehicle listens, and its gun.
  GameObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  Ref<Camera> tankEye(&tankCamera), heliEye(&heliCamera), overviewEye(&overviewCamera);
  Ref<WeaponLauncher> tankGun(&cannon), heliGun(&heliGuns);
  Ref<LookAround> turretLook(&turn);
  auto drive = [=](bool inTank) {
    if (tankEye) tankEye->set_enabled(inTank);
    if (heliEye) heliEye->set_enabled(!inTank);
    if (overviewEye) overviewEye->set_enabled(false);
    if (turretLook) turretLook->set_enabled(inTank);
    // Auto-fire on the vehicle the player is in: it shoots what is in its sights and
    // while the fire button is held.
    if (tankGun) tankGun->AutoFire = inTank;
    if (heliGun) heliGun->AutoFire = !inTank;
  };
  widgets::MakeButton(rt, "DriveTank", &canvas, UiRect(0.02f, 0.76f, 0.16f, 0.09f), "Drive Tank")
      .onClick.AddListener([drive] { drive(true); });
  widgets::MakeButton(rt, "FlyHelicopter", &canvas, UiRect(0.2f, 0.76f, 0.16f, 0.09f),
                      "Fly Helicopter")
      .onClick.AddListener([drive] { drive(false); });
  widgets::MakeButton(rt, "FireBtn", &canvas, UiRect(0.86f, 0.1f, 0.12f, 0.16f), "Fire")
      .onClick.AddListener([tankGun, heliGun] {
        if (tankGun && tankGun->AutoFire) tankGun->Shoot();
        if (heliGun && heliGun->AutoFire) heliGun->Shoot();
      });
  // The phone: vehicles put on the pad ahead of the view, the weather, music.
  GameObject& phoneObject = rt.CreateObject("Mobile");
  phoneObject.AddComponent<AudioSource>();
  auto& phone = phoneObject.AddComponent<MobileManager>();
  phone_screen::Build(rt, canvas, phone);
  phone.music = Ref(phoneObject.GetComponent<AudioSource>());
  GameObject& pad = rt.CreateObject("spawnPosition");
  pad.transform().SetPosition({0, 0.1f, -30});
  phone.spawnPosition = Ref(&pad);
  for (int i = 0; i < 5; ++i) {
    phone.cars.push_back(MakePrefab("Car" + std::to_string(i), [](GameObject& car) {
      ModelLibrary::Get().BuildInto("car", car);
      auto& body = car.AddComponent<Rigidbody>();
      body.mass = 1200;
      auto& box = car.AddComponent<BoxCollider>();
      box.center = {0, 0.75f, 0};
      box.size = {1.9f, 1.4f, 4.4f};
    }));
  }
  phone.Tank = Ref(&tank);
  phone.Helicopter = Ref(&heli);
  phone_screen::BuildWeather(rt, phone, &overview.transform(), {0, 12, 30});
  phone.TankMaterial = std::make_shared<Material>("TankPaint");
  phone.HelicopterMaterial = std::make_shared<Material>("HeliPaint");
  phone.TankTextures = {"Army", "Desert", "Snow", "Urban"};
  phone.HelicopterTextures = {"Police", "Rescue", "Army", "News"};
  for (int i = 0; i < 10; ++i)
    phone.clip.push_back(std::make_shared<AudioClip>("Song" + std::to_string(i), 120.0f));

  widgets::Label(rt, "ArsenalHelp", &canvas, UiRect(0.02f, 0.01f, 0.6f, 0.06f),
                 "W/S drive or tilt, A/D turn, right button + mouse aims the turret, Space/Shift climb and "
                 "descend, Ctrl fires",
                 14);
}

}  // namespace scenes
