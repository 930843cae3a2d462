// Scene 4, "GamePlay": the stand-alone missions. The career city as it is built for the
// career (streets, hero, levels, cut scenes, briefing, panels), with the mission controller
// in the career manager's place and five mission givers standing at the city's "G<i> Giver"
// spawns. Giver i starts mission level i.
#include <string>
#include <vector>

#include "career/career_game_play_manager.h"
#include "career/cut_scenes.h"
#include "career/game_controller.h"
#include "career/statement.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/kits/hud/hud_marker.h"
#include "platform/physics/collider.h"
#include "platform/render/model_library.h"
#include "platform/render/render.h"
#include "scenes/career_content.h"
#include "scenes/menu_widgets.h"
#include "scenes/scene_builders.h"
#include "shell/profile_keys.h"

namespace scenes {
namespace {

constexpr int kGivers = 5;
constexpr float kAccidentSceneSeconds = 10;

GameObject* Named(Runtime& rt, const std::string& name) {
  for (GameObject* o : rt.AllObjects())
    if (o->name == name) return o;
  return nullptr;
}

// The career manager's wiring, handed to the mission controller.
void TakeOver(const CareerGamePlayManager& m, Game_Controller& gc) {
  gc.pausePanel = m.pausePanel;
  gc.successPanel = m.successPanel;
  gc.failPanel = m.failPanel;
  gc.completeUI = m.completeUI;
  gc.gameCanvas = m.gameCanvas;
  gc.loadingPanel = m.loadingPanel;
  gc.dialogaward = m.dialogaward;
  gc.pauseBtn = m.pauseBtn;
  gc.playerJoystick = m.playerJoystick;
  gc.flybutton = m.flybutton;
  gc.fireButton = m.fireButton;
  gc.getOutButton = m.getOutButton;
  gc.healthBarObject = m.healthBarObject;
  gc.player = m.player;
  gc.mainCamera = m.mainCamera;
  gc.waterParticles = m.waterParticles;
  gc.FireObject = m.FireObject;
  gc.FireParticleObject = m.FireParticleObject;
  gc.damageEffect = m.damageEffect;
  gc.missionVehicle = m.missionVehicle;
  gc.missionVehicle1 = m.missionVehicle1;
  gc.Missions = m.Missions;
  gc.CutScenes = m.CutScenes;
  gc.levels = m.levels;
  gc.glassesList = m.glassesList;
  gc.PlayerMesh = m.PlayerMesh;
  gc.PlayerMaterial = m.PlayerMaterial;
  gc.coinText = m.coinText;
  gc.gemsText = m.gemsText;
  gc.totalCoins = m.totalCoins;
  gc.totalGems = m.totalGems;
  gc.rewardedCoins = m.rewardedCoins;
  gc.rewardedGems = m.rewardedGems;
  gc.staminaBar = m.staminaBar;
  gc.healthBar = m.healthBar;
  gc._FireHealth = m._FireHealth;
  gc.filling = m.filling;
  gc.lvlComplete = m.lvlComplete;
  gc.lvlFail = m.lvlFail;
  gc.Click = m.Click;
  gc.flyScript = m.flyScript;
  gc.hoseReach = m.hoseReach;
}

// Buttons that called the career manager call the mission controller; the career's own
// (video claims, the mode-change offer) have no place here and lose their listeners.
void Retarget(Runtime& rt, const CareerGamePlayManager& m, Game_Controller& gc) {
  for (GameObject* o : rt.AllObjects()) {
    Button* b = o->GetComponent<Button>();
    if (!b) continue;
    std::vector<PersistentCall> calls = b->onClick.persistentCalls();
    bool touched = false;
    for (PersistentCall& c : calls)
      if (c.target.get() == &m) {
        c.target = Ref<Component>(&gc);
        touched = true;
      }
    if (!touched) continue;
    b->onClick.RemovePersistentListeners();
    for (PersistentCall& c : calls) {
      if (c.target.get() == &gc && !gc.type().FindMethod(c.method)) continue;
      b->onClick.AddPersistentListener(c.target, c.method, c.arg);
    }
  }
}

// A person waiting in the street with a meeting zone around them, named for the level
// they start (the hero's handler reads the zone's parent name).
GameObject& Giver(Runtime& rt, GameObject& parent, int i, const Transform* spot, Vector3 fallback) {
  GameObject& g = rt.CreateObject(std::to_string(i), &parent.transform());
  if (spot) g.transform().SetPositionAndRotation(spot->position(), spot->rotation());
  else g.transform().SetPosition(fallback);
  GameObject& model = rt.CreateObject("GiverModel", &g.transform());
  if (!ModelLibrary::Get().BuildInto("fighter", model)) {
    auto& r = model.AddComponent<Renderer>();
    r.shape = PrimitiveType::Capsule;
    r.size = {0.6f, 1.8f, 0.6f};
    model.transform().SetLocalPosition({0, 0.9f, 0});
  }
  g.AddComponent<Animator>();
  GameObject& zone = rt.CreateObject("Statement", &g.transform());
  zone.tag = "Statement";
  zone.transform().SetLocalPosition({0, 1, 0});
  auto& trigger = zone.AddComponent<BoxCollider>();
  trigger.isTrigger = true;
  trigger.size = {3, 3, 3};
  // The marker on its own object, so a hidden one is no objective on screen.
  GameObject& markerObject = rt.CreateObject("GiverMarker", &g.transform());
  auto& marker = markerObject.AddComponent<HudMarker>();
  marker.label = "MISSION " + std::to_string(i + 1);
  marker.color = Color(0.3f, 1, 0.6f, 1);
  return g;
}

// The career's opening scenes read the career's level; here each level's scene object
// carries the mission scene's own, looking where the career's looked.
void MissionCutScenes(Runtime& rt, const Game_Controller& gc) {
  for (const Ref<GameObject>& cut : gc.CutScenes) {
    if (!cut) continue;
    auto* career = cut->GetComponent<CareerGM_Cut_Scene>();
    if (!career) continue;
    auto& scene = cut->AddComponent<CutScene1>();
    scene.player = career->player;
    scene.target = career->target;
    scene.mainCamera = career->mainCamera;
    scene.switchTargets = career->switchTargets;
    // The street accident's last cut comes some 6 s in: its level keeps the career's length.
    if (cut->transform().Find("Accident")) scene.sceneSeconds = kAccidentSceneSeconds;
    // The objects are still asleep: the career's scene never starts.
    career->set_enabled(false);
    rt.Destroy(career);
  }
}

// The rescue level's look at the hospital keeps the screen cleared after it here: the stage
// line typed meanwhile brings it back with its own button.
void HospitalCutScene(Runtime& rt, const Game_Controller& gc) {
  if (gc.Missions.empty() || !gc.Missions[0]) return;
  Transform* cut = gc.Missions[0]->transform().Find("HospitalCutScene");
  auto* career = cut ? cut->gameObject().GetComponent<HospitalScene>() : nullptr;
  if (!career) return;
  auto& scene = cut->gameObject().AddComponent<OldHospitalCutScene>();
  scene.player = career->player;
  scene.target = career->target;
  scene.mainCamera = career->mainCamera;
  career->set_enabled(false);
  rt.Destroy(career);
}

}  // namespace

void BuildGamePlayScene(Runtime& rt) {
  BuildCareerCityScene(rt);
  GameObject* managerObject = Named(rt, "CareerGamePlayManager");
  CareerGamePlayManager* manager = managerObject ? managerObject->GetComponent<CareerGamePlayManager>() : nullptr;
  if (!manager) {
    Debug::LogError("GamePlay: the city has no career manager to take over");
    return;
  }

  GameObject& controllerObject = rt.CreateObject("Game_Controller");
  controllerObject.AddComponent<AudioSource>();
  auto& gc = controllerObject.AddComponent<Game_Controller>();
  TakeOver(*manager, gc);
  Retarget(rt, *manager, gc);
  // The career manager never wakes here.
  managerObject->SetActive(false);
  rt.Destroy(managerObject);
  MissionCutScenes(rt, gc);
  HospitalCutScene(rt, gc);
  // The career's bike ride wakes the career's bike; here the mission's own scene does.
  if (GameObject* ride = Named(rt, "BikeStageScene")) rt.Destroy(ride);

  // The controller switches the play screen (controls and read-outs) off under its panels,
  // which share the city's canvas: the play screen gets its own layer.
  if (GameObject* canvas = gc.gameCanvas.get()) {
    GameObject& hud = widgets::Place(rt, "GameHud", canvas, UiRect(0, 0, 1, 1));
    for (const char* name : {"CompleteUI", "CoinsText", "GemsText", "StaminaLabel", "StaminaBar", "HealthBarObject",
                             "FireGauge"})
      if (GameObject* o = Named(rt, name)) o->transform().SetParent(&hud.transform(), false);
    gc.gameCanvas = Ref(&hud);
  }

  // Success pays at once: the panel offers next and home only.
  if (GameObject* claim = Named(rt, "RewardButtons")) claim->SetActive(false);
  if (GameObject* next = Named(rt, "PanelButtons")) next->SetActive(true);
  if (GameObject* twice = Named(rt, "Reward2xButton")) twice->SetActive(false);

  // Hats on the hero's head, 0 the default.
  if (gc.player) {
    for (int i = 0; i < keys::kHatCount; ++i) {
      GameObject& hat = rt.CreateObject("Hat" + std::to_string(i), &gc.player->transform());
      hat.transform().SetLocalPosition({0, 1.9f, 0});
      auto& r = hat.AddComponent<Renderer>();
      r.shape = PrimitiveType::Box;
      r.size = {0.32f, 0.12f + 0.02f * i, 0.32f};
      auto mat = std::make_shared<Material>("Hat" + std::to_string(i));
      mat->color = Color(0.2f + 0.1f * i, 0.15f, 0.5f - 0.05f * i, 1);
      r.SetSharedMaterial(mat);
      hat.SetActive(false);
      gc.hatList.push_back(Ref(&hat));
    }
  }

  // The givers.
  GameObject& givers = rt.CreateObject("MissionCollectors");
  const Vector3 fallback[kGivers] = {{10, 0, -94}, {44, 0, -50}, {-16, 0, -66}, {-44, 0, 70}, {-12, 0, 16}};
  for (int i = 0; i < kGivers; ++i) {
    const GameObject* spot = Named(rt, "G" + std::to_string(i) + " Giver");
    GameObject& g = Giver(rt, givers, i, spot ? &spot->transform() : nullptr, fallback[i]);
    gc.missionCollectors.push_back(Ref(&g));
    if (Transform* zone = g.transform().Find("Statement")) gc.statementColliders.push_back(Ref(&zone->gameObject()));
  }

  // Between missions the briefing types a free-roam line (3 or 4); 0 to 2 are the stage
  // lines of the vehicle, rescue and pet levels, as the career types them.
  if (GameObject* s = Named(rt, "MissionStatement"))
    if (auto* statement = s->GetComponent<Statement>()) {
      const CareerContent c = BuiltInCareer();
      std::vector<std::string> lines = statement->headstatements;
      auto at = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
      statement->headstatements = {at(2).empty() ? c.levels[2].stage : at(2), at(1), at(3),
                                   "Well done! Someone else needs a hero. Find the next mission giver.",
                                   "The city is calling. Meet another mission giver."};
    }
}

}  // namespace scenes
