// Scene 5, the career city: the streets, blocks and places of data/levels/city.json, the hero
// with his walking and flying controllers, the player's orbit camera and the cut-scene camera,
// one object group per career level (its zones, fire, person or pet, markers) and per later
// mission stage, the opening cut scenes, the briefing panel, the touch controls, the HUD and
// the career's panels.
#include <string>
#include <vector>

#include "career/career_game_play_manager.h"
#include "career/commercial_ad_delay.h"
#include "career/custam_attacks.h"
#include "career/cut_scenes.h"
#include "career/player_handler.h"
#include "career/statement.h"
#include "fight/axe_buttons.h"
#include "fight/throw_controller.h"
#include "fight/weapon_script.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/controllers/player_cameras.h"
#include "platform/kits/controllers/third_person_controller.h"
#include "platform/kits/effects/fire_effect.h"
#include "platform/kits/hud/hud_marker.h"
#include "platform/kits/sound/background_music.h"
#include "platform/kits/sound/character_sound.h"
#include "platform/kits/sound/effect_sound.h"
#include "platform/level/level_builder.h"
#include "platform/physics/character_controller.h"
#include "platform/kits/weapons/damage_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_library.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "scenes/career_city_traffic.h"
#include "scenes/career_content.h"
#include "scenes/menu_widgets.h"
#include "scenes/scene_builders.h"
#include "shell/profile_keys.h"

namespace scenes {
namespace {
using namespace widgets;

// Zone names carry one digit for their level or stage, so Groups can tell apart ten of each at
// most. LevelContents also reads one content entry for each of the kLevels levels.
constexpr int kLevels = 6;
constexpr int kStages = 4;

// The texture name of skin i: 2 gives "HeroSkin2". WireHero lists them in index order, so a skin's
// number is also its place in the manager's list.
std::string SkinTexture(int i) { return "HeroSkin" + std::to_string(i); }

// Makes a new material on every call, even for a name used before, so recolouring one object
// leaves the others as they are.
MaterialPtr Coloured(const std::string& name, Color c, bool glow = false) {
  auto m = std::make_shared<Material>(name);
  m->color = c;
  if (glow) m->EnableKeyword("_EMISSION");
  return m;
}

// Gives the object a renderer and a material named after the object itself. Things of several
// parts, such as the axe or the dog, therefore make one child object per part.
Renderer& Shape(GameObject& o, PrimitiveType shape, Vector3 size, Color c, bool glow = false) {
  auto& r = o.AddComponent<Renderer>();
  r.shape = shape;
  r.size = size;
  r.SetSharedMaterial(Coloured(o.name, c, glow));
  return r;
}

// Makes a particle layer as a child object of its own, so each layer can be turned, tuned or
// switched off alone. Callers may change the values set here afterwards, as the hose does.
ParticleSystem& Particles(Runtime& rt, const std::string& name, GameObject& parent, Color c, float rate,
                          float speed, float life) {
  GameObject& o = rt.CreateObject(name, &parent.transform());
  auto& p = o.AddComponent<ParticleSystem>();
  p.startColor = c;
  p.emissionRate = rate;
  p.startSpeed = speed;
  p.startLifetime = life;
  p.colorOverLifetime = true;
  // Same colour with no alpha: particles fade out without changing hue.
  p.endColor = Color(c.r, c.g, c.b, 0);
  p.endSizeMultiplier = 0.3f;
  o.transform().SetLocalRotation(Quaternion::Euler(-90, 0, 0));  // up
  return p;
}

// A fire of three layers at `at`, with its marker.
FireEffect& Fire(Runtime& rt, GameObject& group, Vector3 at, const std::vector<float>& sizes) {
  // The position is set in world space after parenting, so the fire stands at the spawn wherever
  // its group is.
  GameObject& o = rt.CreateObject("Fire", &group.transform());
  o.transform().SetPosition(at);
  auto& fire = o.AddComponent<FireEffect>();
  o.AddComponent<EffectSound>();
  fire.layerSizes = sizes;
  fire.layers.push_back(Ref(&Particles(rt, "Flames", o, Color(1, 0.45f, 0.05f, 1), 40, 3, 1.2f)));
  fire.layers.push_back(Ref(&Particles(rt, "Embers", o, Color(1, 0.85f, 0.2f, 1), 20, 5, 1.6f)));
  fire.layers.push_back(Ref(&Particles(rt, "Smoke", o, Color(0.25f, 0.25f, 0.25f, 0.8f), 12, 2, 4)));
  auto& marker = o.AddComponent<HudMarker>();
  marker.label = "FIRE";
  marker.color = Color(1, 0.4f, 0.1f, 1);
  return fire;
}

// Builds a dog from two simple shapes or a person from the "fighter" model. When that model can't
// be built, a plain capsule stands in, so the caller still gets something visible. The origin is
// at the feet: the 1.8 high capsule is centred at 0.9.
GameObject& Person(Runtime& rt, const std::string& name, Transform* parent, bool pet) {
  GameObject& o = rt.CreateObject(name, parent);
  if (pet) {
    GameObject& body = rt.CreateObject("DogBody", &o.transform());
    body.transform().SetLocalPosition({0, 0.35f, 0});
    Shape(body, PrimitiveType::Box, {0.35f, 0.35f, 0.7f}, Color(0.6f, 0.4f, 0.2f, 1));
    GameObject& head = rt.CreateObject("DogHead", &o.transform());
    head.transform().SetLocalPosition({0, 0.6f, 0.4f});
    Shape(head, PrimitiveType::Sphere, {0.3f, 0.3f, 0.3f}, Color(0.55f, 0.35f, 0.2f, 1));
  } else if (!ModelLibrary::Get().BuildInto("fighter", o)) {
    GameObject& body = rt.CreateObject("Body", &o.transform());
    body.transform().SetLocalPosition({0, 0.9f, 0});
    Shape(body, PrimitiveType::Capsule, {0.6f, 1.8f, 0.6f}, Color(0.2f, 0.5f, 0.3f, 1));
  }
  return o;
}

// Adds a HUD marker 1.5 above the object's origin and returns the same object.
GameObject& Marker(GameObject& o, const std::string& label, Color c) {
  auto& m = o.AddComponent<HudMarker>();
  m.label = label;
  m.color = c;
  m.offset = {0, 1.5f, 0};
  return o;
}

// ---- The hero ----

struct HeroParts {
  // Filled once by Hero and read by the wiring steps below. The raw pointers serve only while the
  // scene is being built; components that need these objects later hold them as Ref.
  GameObject* hero = nullptr;
  FlyingController* fly = nullptr;
  Player_Handler* handler = nullptr;
  Custam_Attacks* attacks = nullptr;
  AxeButtons* axe = nullptr;
  // The material itself, not a copy: what the manager changes on it shows on the torso that shares
  // it.
  MaterialPtr suit;
  std::vector<Ref<GameObject>> glasses;
  GameObject* hands[5] = {};  // right, left on foot; right, left in flight; hose hand
};

// Builds the hero and all that hangs on him, then returns the pieces that other steps connect. The
// manager and the camera are not needed here; WireHero and Cameras link those afterwards.
HeroParts Hero(Runtime& rt, const LevelData& level) {
  HeroParts h;
  const LevelSpawn* start = level.FindSpawn("PlayerSpawn");
  GameObject& hero = rt.CreateObject("Player");
  hero.tag = "Player";
  // Without a "PlayerSpawn" in the level the hero starts at the world's origin, unturned.
  hero.transform().SetPositionAndRotation(start ? start->position : Vector3{},
                                          start ? Quaternion::Euler(start->rotation) : Quaternion{});
  GameObject& model = rt.CreateObject("HeroModel", &hero.transform());
  ModelLibrary::Get().BuildInto("hero", model);
  // The search includes inactive parts. The suit is whatever material the part named "Torso"
  // wears, which ties the skin change to that name in the model.
  for (Renderer* r : model.GetComponentsInChildren<Renderer>(true))
    if (r->gameObject().name == "Torso") h.suit = r->sharedMaterial();
  // With no torso found, a loose material keeps the manager's reference filled, though nothing
  // drawn wears it.
  if (!h.suit) h.suit = std::make_shared<Material>("HeroSuit");
  // The capsule is 1.8 high and centred at 0.9, so its bottom is at 0 and the hero's origin lies
  // at his feet. The heights of the masks, hands and name tag below count from there.
  auto& body = hero.AddComponent<CharacterController>();
  body.height = 1.8f;
  body.radius = 0.35f;
  body.center = {0, 0.9f, 0};
  // The throw layer is put on top of the walking controller's animations, so one Animator plays
  // both.
  hero.AddComponent<Animator>().SetController(
      ThrowController::WithThrowLayer(*ThirdPersonController::MakeAnimatorController()));
  hero.AddComponent<ThirdPersonController>();
  h.fly = &hero.AddComponent<FlyingController>();
  hero.AddComponent<CharacterSound>();
  h.handler = &hero.AddComponent<Player_Handler>();
  h.handler->flyBehave = Ref(h.fly);
  h.attacks = &hero.AddComponent<Custam_Attacks>();
  // Masks on the head: 0 is the default.
  for (int i = 0; i < keys::kGlassesCount; ++i) {
    // Every mask is made and listed, though all start hidden, so that a mask's number is its index
    // in the list. The tint shifts with the number: mask 0 is (0.1, 0.1, 0.3) and mask 5 is (0.4,
    // 0.1, 0.225).
    GameObject& g = rt.CreateObject("Glasses" + std::to_string(i), &hero.transform());
    g.transform().SetLocalPosition({0, 1.62f, 0.17f});
    Shape(g, PrimitiveType::Box, {0.3f, 0.08f, 0.05f}, Color(0.1f + 0.06f * i, 0.1f, 0.3f - 0.015f * i, 1));
    g.SetActive(false);
    h.glasses.push_back(Ref(&g));
  }
  // The names, the positions below and HeroParts::hands share one index. Reordering one of them
  // means reordering the others and the five assignments after the loop.
  const char* hands[] = {"RightHandGoal", "LeftHandGoal", "FlyRightHandGoal", "FlyLeftHandGoal", "HoseHandGoal"};
  const Vector3 at[] = {{0.25f, 1.1f, 0.35f}, {-0.25f, 1.1f, 0.35f}, {0.3f, 0.9f, 0.2f}, {-0.3f, 0.9f, 0.2f},
                        {0.3f, 1.3f, 0.6f}};
  for (int i = 0; i < 5; ++i) {
    h.hands[i] = &rt.CreateObject(hands[i], &hero.transform());
    h.hands[i]->transform().SetLocalPosition(at[i]);
  }
  h.handler->rightHandObj = Ref(h.hands[0]);
  h.handler->leftHandObj = Ref(h.hands[1]);
  h.handler->FrightHandObj = Ref(h.hands[2]);
  h.handler->FleftHandObj = Ref(h.hands[3]);
  h.handler->fireRightHandObj = Ref(h.hands[4]);
  // The hose's water stream from the hand.
  GameObject& hose = rt.CreateObject("Hose", &hero.transform());
  // The same place as "HoseHandGoal", so the water leaves from where the hand is held out.
  hose.transform().SetLocalPosition({0.3f, 1.3f, 0.6f});
  auto& hoseFx = hose.AddComponent<HoseEffect>();
  hose.AddComponent<EffectSound>();
  ParticleSystem& water = Particles(rt, "Water", hose, Color(0.6f, 0.85f, 1, 0.95f), 120, 18, 1.2f);
  // Replaces the upward turn that Particles gives: the jet points ahead of the hero, raised by 10
  // degrees.
  water.transform().SetLocalRotation(Quaternion::Euler(-10, 0, 0));
  // Drops fly free of the hand under gravity, in a tight jet the hose aims at the fire.
  water.simulationSpace = ParticleSystemSimulationSpace::World;
  water.gravityModifier = 1;
  water.shapeAngle = 3;
  water.shapeRadius = 0.08f;
  water.startSize = 0.45f;
  // Particles sets 0.3, which shrinks a particle; here the drops spread instead, from 0.45 to 0.45
  // * 1.8 = 0.81.
  water.endSizeMultiplier = 1.8f;
  // Starts off, so the hose is dry when the scene opens; hoseFx keeps the reference to it.
  water.gameObject().SetActive(false);
  hoseFx.water = Ref(&water);
  // The throwing axe in the right hand, and the point its flight back curves through.
  GameObject& axeHand = rt.CreateObject("AxeHand", &hero.transform());
  axeHand.transform().SetLocalPosition({0.42f, 1.0f, 0.15f});
  // The axe hangs under "AxeHand" rather than directly under the hero, so the hand remains as a
  // place to return to once the axe has left it.
  GameObject& axe = rt.CreateObject("Axe", &axeHand.transform());
  axe.transform().SetLocalPosition({0, 0.1f, 0});
  GameObject& haft = rt.CreateObject("AxeHaft", &axe.transform());
  Shape(haft, PrimitiveType::Box, {0.05f, 0.6f, 0.05f}, Color(0.45f, 0.3f, 0.15f, 1));
  GameObject& blade = rt.CreateObject("AxeBlade", &axe.transform());
  blade.transform().SetLocalPosition({0, 0.22f, 0.08f});
  Shape(blade, PrimitiveType::Box, {0.04f, 0.2f, 0.18f}, Color(0.8f, 0.85f, 0.9f, 1), true);
  auto& axeBody = axe.AddComponent<Rigidbody>();
  // Kinematic while held: physics would otherwise pull the axe down out of the hand it is parented
  // to.
  axeBody.isKinematic = true;
  axeBody.mass = 2;
  // One box serves for haft and blade. Its half height of 0.325 just covers the blade's top edge
  // at 0.22 + 0.1 = 0.32.
  axe.AddComponent<BoxCollider>().size = {0.1f, 0.65f, 0.25f};
  axe.AddComponent<WeaponScript>().player = Ref(&hero);
  GameObject& curve = rt.CreateObject("AxeCurvePoint", &hero.transform());
  // A child of the hero, so it turns with him: 2.5 to his right, 2 up and 2 ahead.
  curve.transform().SetLocalPosition({2.5f, 2, 2});
  auto& thrower = hero.AddComponent<ThrowController>();
  thrower.weapon = Ref(&axe);
  thrower.hand = Ref(&axeHand);
  thrower.curvePoint = Ref(&curve);
  thrower.walking = false;  // the city hero aims whenever he stands or walks
  h.axe = &hero.AddComponent<AxeButtons>();
  // The buttons also need the orbit camera, which doesn't exist yet; Cameras fills that in.
  h.axe->thrower = Ref(&thrower);
  // Trails while airborne.
  GameObject& trail = rt.CreateObject("FlightTrail", &hero.transform());
  trail.transform().SetLocalPosition({0, 0.9f, -0.3f});
  ParticleSystem& t = Particles(rt, "TrailParticles", trail, Color(1, 0.9f, 0.5f, 0.6f), 30, 0.5f, 0.6f);
  (void)t;
  // Only the parent is switched off. The particle object below it stays active in itself, so
  // switching the parent on is enough to show the trail.
  trail.SetActive(false);
  h.handler->Trails.push_back(Ref(&trail));
  h.hero = &hero;
  return h;
}

// Comes before the other steps because they fill its lists and references. The typing sound has an
// object of its own, so its looping source is separate from the manager's.
CareerGamePlayManager& GamePlayManager(Runtime& rt) {
  GameObject& managerObject = rt.CreateObject("CareerGamePlayManager");
  managerObject.AddComponent<AudioSource>();
  auto& manager = managerObject.AddComponent<CareerGamePlayManager>();
  manager.modecheckConfirm = 3;
  GameObject& typing = rt.CreateObject("TypingSound");
  typing.AddComponent<AudioSource>().loop = true;
  return manager;
}

// What the manager reads of the hero: the body, the flight, the looks, the name tag.
void WireHero(Runtime& rt, CareerGamePlayManager& manager, const HeroParts& hero) {
  // A static setting, shared by the HUD markers rather than held by each, so a scene with another
  // player must set it again.
  HudMarkers::measuredFrom = Ref(hero.hero);
  manager.player = Ref(hero.hero);
  manager.flyScript = Ref(hero.fly);
  // Despite its name, PlayerMesh receives the suit's material, and PlayerMaterial on the next line
  // receives texture names.
  manager.PlayerMesh = hero.suit;
  for (int i = 0; i < keys::kSkinCount; ++i) manager.PlayerMaterial.push_back(SkinTexture(i));
  manager.glassesList = hero.glasses;
  GameObject& nameTag = rt.CreateObject("PlayerName", &hero.hero->transform());
  // Half a unit above the top of the 1.8 high body.
  nameTag.transform().SetLocalPosition({0, 2.3f, 0});
  manager.playerName = Ref(&nameTag.AddComponent<TextMesh>());
}

// The cameras: the orbit camera plays, the follow camera serves the cut scenes.
GameObject& Cameras(Runtime& rt, CareerGamePlayManager& manager, const HeroParts& hero) {
  GameObject& eye = rt.CreateObject("Main Camera");
  eye.tag = "MainCamera";
  eye.AddComponent<Camera>().fieldOfView = 60;
  eye.AddComponent<AudioListener>();
  auto& music = eye.AddComponent<BackgroundMusic>();
  music.clip = "Music1";
  music.volume = 0.4f;
  auto& orbit = eye.AddComponent<PlayerOrbitCamera>();
  orbit.target = Ref(hero.hero);
  // The camera starts with the hero's own heading: a spawn turned by 90 degrees gives a yaw of 90,
  // so the view needn't swing round at the start.
  orbit.yaw = hero.hero->transform().rotation().eulerAngles().y;
  // Completes the axe buttons made in Hero, so Cameras has to run after it.
  hero.axe->camera = Ref(&orbit);
  auto& follow = eye.AddComponent<FollowTargetCamera>();
  // Both camera scripts sit on the same object and would pull it two ways, so only the orbit
  // camera starts enabled.
  follow.set_enabled(false);
  manager.mainCamera = Ref(&eye);
  return eye;
}

// One group per level and per later stage, holding the zones named for it ("L2 ...", "M0 ...").
struct LevelGroups {
  // Indexed by level and by stage, in the same order as manager.levels and manager.Missions.
  std::vector<GameObject*> levels, stages;
};
// Makes the empty groups first, then moves each zone into the group its name points to. A level
// without a "Zones" object still gets all its groups, just without zones.
LevelGroups Groups(Runtime& rt, CareerGamePlayManager& manager, GameObject& root) {
  LevelGroups g;
  GameObject& levelsRoot = rt.CreateObject("CareerLevels");
  for (int i = 0; i < kLevels; ++i) {
    g.levels.push_back(&rt.CreateObject("Level" + std::to_string(i), &levelsRoot.transform()));
    manager.levels.push_back(Ref(g.levels.back()));
  }
  for (int i = 0; i < kStages; ++i) {
    g.stages.push_back(&rt.CreateObject("Mission" + std::to_string(i), &levelsRoot.transform()));
    manager.Missions.push_back(Ref(g.stages.back()));
  }
  if (Transform* zones = root.transform().Find("Zones")) {
    // The children are copied out first: SetParent takes a zone out of this list, and walking it
    // by index meanwhile would skip the next one.
    std::vector<Transform*> all;
    for (int i = 0; i < zones->childCount(); ++i) all.push_back(zones->GetChild(i));
    for (Transform* z : all) {
      const std::string& n = z->gameObject().name;
      // A group name is a letter, one digit and a space: "L2 Rescue" gives k = 2. "L12 Goal" fails
      // because its third character is not a space, and such zones stay where they are.
      if (n.size() < 3 || n[2] != ' ' || n[1] < '0' || n[1] > '9') continue;
      const int k = n[1] - '0';
      // Only L0 to L5 and M0 to M3 have a group. "L7 Goal" passes the format check but gets no
      // owner and stays under "Zones".
      GameObject* owner = n[0] == 'L' && k < kLevels ? g.levels[k] : n[0] == 'M' && k < kStages ? g.stages[k] : nullptr;
      if (!owner) continue;
      // The second argument keeps the zone's place in the world, so moving it between parents
      // doesn't shift it.
      z->SetParent(&owner->transform(), true);
      const std::string& tag = z->gameObject().tag;
      // Markers follow the zone's tag, not its name; a zone with some other tag gets none. Index 3
      // is labelled "PET" because LevelContents puts the dog in level 3.
      if (tag == "Success" || tag == "Completed") Marker(z->gameObject(), "GOAL", Color(0.2f, 1, 0.3f, 1));
      else if (tag == "Rescue") Marker(z->gameObject(), k == 3 ? "PET" : "RESCUE", Color(0.3f, 0.8f, 1, 1));
    }
  }
  return g;
}

// The things a player picks up in the streets: the cash rush's pick-ups (out only during a
// rush), reward pick-ups as glowing purple gems, and a gold coin in every cash zone.
void Pickups(Runtime& rt, GameObject& root) {
  GameObject& money = rt.CreateObject("Money");
  // Collected first and moved afterwards, for the same reason as in Groups. The rush zones end up
  // under one object, so they can be shown or hidden together.
  if (Transform* zones = root.transform().Find("Zones")) {
    std::vector<Transform*> rush;
    for (int i = 0; i < zones->childCount(); ++i)
      if (zones->GetChild(i)->gameObject().name.rfind("Rush", 0) == 0) rush.push_back(zones->GetChild(i));
    for (Transform* z : rush) z->SetParent(&money.transform(), true);
  }
  // Gathered before any gem is made, since CreateObject adds to the very objects being walked. The
  // collider test leaves out tagged objects that can't be touched.
  std::vector<GameObject*> offers;
  for (GameObject* o : rt.AllObjects())
    if (o->tag == "pickdrop" && o->GetComponent<Collider>()) offers.push_back(o);
  for (GameObject* o : offers) {
    // A child of the pick-up, so it moves with it and disappears when the pick-up is switched off.
    GameObject& gem = rt.CreateObject("RewardGem", &o->transform());
    Shape(gem, PrimitiveType::Sphere, {0.7f, 0.7f, 0.7f}, Color(0.7f, 0.2f, 1, 1), true);
  }
  std::vector<GameObject*> cash;
  // Chosen by tag, so the "Money" container made above isn't taken for its name, while a rush zone
  // with this tag gets a coin too.
  for (GameObject* o : rt.AllObjects())
    if (o->tag == "Money" && o->GetComponent<Collider>()) cash.push_back(o);
  for (GameObject* o : cash) {
    GameObject& coin = rt.CreateObject("Coin", &o->transform());
    // The cylinder is thin along its own height, so a quarter turn stands the coin on its edge,
    // showing its face to someone walking up.
    coin.transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
    Shape(coin, PrimitiveType::Cylinder, {0.8f, 0.1f, 0.8f}, Color(1, 0.8f, 0.1f, 1), true);
  }
}

// The level's opening cut scene: the camera flies to its target spawn and back.
void CutScene(Runtime& rt, const LevelData& level, const CareerLevelContent& c, int i,
              CareerGamePlayManager& manager, const HeroParts& hero, GameObject& eye) {
  // One is made for every level, even when its target spawn is missing, so that
  // manager.CutScenes[i] belongs to level i. The target then stays at the origin.
  GameObject& cut = rt.CreateObject("CutScene" + std::to_string(i));
  GameObject& target = rt.CreateObject("CutSceneTarget" + std::to_string(i), &cut.transform());
  if (const LevelSpawn* s = level.FindSpawn(c.cutScene)) target.transform().SetPositionAndRotation(s->position, Quaternion::Euler(s->rotation));
  auto& scene = cut.AddComponent<CareerGM_Cut_Scene>();
  scene.player = Ref(hero.hero);
  scene.target = Ref(&target);
  scene.mainCamera = Ref(&eye);
  // Switched off only after its references are set, and left so until its level opens.
  cut.SetActive(false);
  manager.CutScenes.push_back(Ref(&cut));
}

// The one waiting to be rescued, and the same one carried on foot and in flight.
void Rescue(Runtime& rt, GameObject& group, const std::string& zoneName, const LevelSpawn& s, bool pet,
            const HeroParts& hero) {
  // Makes three copies of the same figure: one waits in the level's group, two are children of the
  // hero and move with him. Both carried copies start hidden.
  GameObject& waiting = Person(rt, pet ? "LostDog" : "InjuredMan", &group.transform(), pet);
  waiting.transform().SetPositionAndRotation(s.position, Quaternion::Euler(s.rotation));
  GameObject& walking = Person(rt, pet ? "CarriedDog" : "CarriedMan", &hero.hero->transform(), pet);
  walking.transform().SetLocalPositionAndRotation({0, 0.9f, 0.45f}, Quaternion::Euler(0, 90, 90));
  GameObject& flying = Person(rt, pet ? "FlyingDog" : "FlyingMan", &hero.hero->transform(), pet);
  flying.transform().SetLocalPositionAndRotation({0, 0.4f, 0.1f}, Quaternion::Euler(90, 0, 0));
  walking.SetActive(false);
  flying.SetActive(false);
  // The zone belongs to the one waiting there: meeting them turns them to face the hero.
  if (Transform* zone = group.transform().Find(zoneName)) {
    // The zone keeps its place in the world, but its turn is cleared, so it faces the way the
    // waiting one does.
    zone->SetParent(&waiting.transform(), true);
    zone->SetLocalRotation(Quaternion{});
  }
  auto& list = pet ? hero.handler->RescuePET : hero.handler->Rescue;
  // The order is waiting, carried on foot, carried in flight. The assignment replaces the whole
  // list, so the handler holds the last person and the last pet built.
  list = {Ref(&waiting), Ref(&walking), Ref(&flying)};
}

// The car or bike a vehicle level rides, waiting at its spawn.
void MissionVehicle(Runtime& rt, const LevelSpawn& s, bool car, CareerGamePlayManager& manager) {
  GameObject& v = rt.CreateObject(car ? "MissionCar" : "MissionBike");
  v.transform().SetPositionAndRotation(s.position, Quaternion::Euler(s.rotation));
  ModelLibrary::Get().BuildInto(car ? "car" : "bike", v);
  Marker(v, car ? "CAR" : "BIKE", Color(0.9f, 0.9f, 0.2f, 1));
  // Hidden along with its marker. The car goes to missionVehicle and the bike to missionVehicle1,
  // so each slot holds one vehicle.
  v.SetActive(false);
  (car ? manager.missionVehicle : manager.missionVehicle1) = Ref(&v);
}

// Each level's own things (its fire, the one to rescue, its vehicle) and its opening cut scene;
// the groups wait hidden until their level starts.
void LevelContents(Runtime& rt, const LevelData& level, const CareerContent& content, const LevelGroups& groups,
                   CareerGamePlayManager& manager, const HeroParts& hero, GameObject& eye, int careerLevel) {
  // Content decides what a level has: where a name matches no spawn, that part is left out and the
  // rest is still built. The fixed indices below (2, 3 and 4) must be kept in step with the level
  // data.
  for (int i = 0; i < kLevels; ++i) {
    const CareerLevelContent& c = content.levels[i];
    CutScene(rt, level, c, i, manager, hero, eye);
    if (const LevelSpawn* s = level.FindSpawn(c.fire)) {
      FireEffect& fire = Fire(rt, *groups.levels[i], s->position, c.fireSizes);
      // The manager follows the fire of level 4 only.
      if (i == 4) manager.FireParticleObject = Ref(&fire.gameObject());
      // The hose gets the fire of the level being played, not of the others. The lookup isn't
      // checked for null, so it relies on Hero having built the hose already.
      if (i == careerLevel) hero.hero->GetComponentInChildren<HoseEffect>()->fire = Ref(&fire);
    }
    // The one name serves twice: as the spawn where the person waits and as the zone that Rescue
    // looks for in the group. Level 3 has the pet.
    if (const LevelSpawn* s = level.FindSpawn(c.rescue)) Rescue(rt, *groups.levels[i], c.rescue, *s, i == 3, hero);
    // Level 2 rides the car; a vehicle in any other level is the bike.
    if (const LevelSpawn* s = level.FindSpawn(c.vehicle)) MissionVehicle(rt, *s, i == 2, manager);
  }
  // The groups are hidden last, once everything has been put in them. The mission vehicles and the
  // carried figures lie outside the groups and were hidden one by one.
  for (GameObject* g : groups.levels) g->SetActive(false);
  for (GameObject* g : groups.stages) g->SetActive(false);
  manager.checkCar = manager.checkBike = true;
}

// Crates by the start to try the axe on: a hit breaks one.
void AxeTargets(GameObject& root) {
  // Matches names that begin with "AxeTarget": "AxeTarget2" counts, "OldAxeTarget" doesn't. The
  // short delay leaves a broken crate in place for a moment.
  if (Transform* geometry = root.transform().Find("Geometry"))
    for (Transform* child : geometry->children())
      if (child->gameObject().name.rfind("AxeTarget", 0) == 0) child->gameObject().AddComponent<DamageManager>().deadDelay = 0.3f;
}

}  // namespace

// Builds the scene in order of need: level data and geometry, then the manager and the hero, then
// the steps that link them, and last the screens, vehicles and traffic. Most steps take references
// to objects made earlier, so moving one up can leave it without what it connects.
void BuildCareerCityScene(Runtime& rt) {
  const LevelData level = LoadLevel(LevelFile("city"), {CareerSection(), TrafficSection()});
  const CareerContent content = ReadCareerContent(level);
  GameObject& root = BuildLevel(rt, level);
  RenderSettings::SetAmbientLight({0.4f, 0.42f, 0.48f, 1});
  // Used as read, without a range check. A saved value outside 0 to 5 matches no level in
  // LevelContents, so the hose is given no fire there.
  const int careerLevel = Prefs::GetInt(keys::CareerLevel);

  CareerGamePlayManager& manager = GamePlayManager(rt);
  HeroParts hero = Hero(rt, level);
  WireHero(rt, manager, hero);
  GameObject& eye = Cameras(rt, manager, hero);
  const LevelGroups groups = Groups(rt, manager, root);
  Pickups(rt, root);
  LevelContents(rt, level, content, groups, manager, hero, eye, careerLevel);
  AxeTargets(root);

  // None of the steps above sets manager.gameCanvas, and BuildCityTankAndHelicopter returns
  // without building anything while it is empty, so the screens come before the vehicles.
  BuildCareerUi(rt, manager, *hero.handler, *hero.attacks, *hero.axe, content, careerLevel);
  BuildCityVehicles(rt, level, manager, *hero.hero);
  BuildCareerCityTraffic(rt, root, level, manager, *hero.hero, eye);
  // Comes last because it looks up finished objects: it copies the hero's CreateAI settings to the
  // tank and the helicopter found through TankEnter_Exit, and adds no spawners if either component
  // is missing.
  BuildRideTrafficSpawners(rt, *hero.hero);
}

}  // namespace scenes
