// Scene 8, the fight ("01_Game"), shared by the beat 'em up levels and the ring, and scene 9,
// the ring's restart, which goes straight into the round. Built from data/levels/fight.json;
// the fight menus ("UI") are made once and survive every load.
#include <map>
#include <string>
#include <vector>

#include "fight/beu_panels_manager.h"
#include "fight/beu_wave_system.h"
#include "fight/enemy_shooting.h"
#include "fight/fight_controls.h"
#include "fight/fight_menu_buttons.h"
#include "fight/projectile.h"
#include "fight/ring_panels_manager.h"
#include "fight/ui_finder.h"
#include "fight/ui_hud_health_bar.h"
#include "fight/victory_anim_event.h"
#include "hero/player_look.h"
#include "hero/reward_superhero.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/kits/combat/combat_controls.h"
#include "platform/kits/combat/enemy_manager.h"
#include "platform/kits/combat/fighter_pose.h"
#include "platform/kits/combat/fighter_setup.h"
#include "platform/kits/combat/screen_fader.h"
#include "platform/kits/combat/slow_motion.h"
#include "platform/kits/combat/ui_manager.h"
#include "platform/kits/sound/background_music.h"
#include "platform/kits/sound/fighter_sound.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_library.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "scenes/fight_content.h"
#include "scenes/menu_widgets.h"
#include "scenes/scene_builders.h"
#include "shell/mission_selection.h"
#include "shell/profile_keys.h"
#include "world/camera_follow.h"

namespace scenes {
namespace {
namespace fight = fight_controls;
namespace combat = combat_controls;
using namespace widgets;

constexpr int kSkins = keys::kSkinCount;
// The ring's stage and where the showcase opponent of the matchmaking screen stands.
constexpr float kRingHalfWidth = 7.0f;
constexpr float kShowcaseX = 60.0f;
// Draw order of the canvases: the scene's controls, the fight menus, the scene's panels.
constexpr int kControlsOrder = 0, kMenusOrder = 1, kPanelsOrder = 2;
// The fight camera stands this far from the fighters' line, so a fighter fills more than a
// third of the screen's height; half the width it shows there.
constexpr float kCameraDistance = 4.6f;
constexpr float kHalfView = 3.8f;

// The hero's PlayerMaterial and the reward button's PlayerTextures are both filled from this in
// index order, so index i means the same skin in both.
std::string SkinTexture(int i) { return "HeroSkin" + std::to_string(i); }

AnimatorControllerPtr FillController() {
  auto c = std::make_shared<AnimatorController>("SkinFill");
  c->AddState("Empty", MakeClip("Empty", 1, true));
  for (const char* t : {"Fill1", "Fill2", "Fill3", "Fill4"}) {
    c->AddParameter(t, AnimatorParameterType::Trigger);
    c->AddState(t, MakeClip(t, 1.5f));
    // The transition leaves from any state, so a fill stage can be triggered directly without
    // passing through the lower ones.
    c->AddTransition(AnimatorController::kAnyState, t).When(t);
  }
  return c;
}

// ---- Fighters ----

// The fighter's drawn model under a "Body" child, each part with materials of its own (so a
// hit's flash and a skin change touch this fighter only); `tint` recolours its torso. An
// unknown model is reported by the library and drawn as a plain capsule.
GameObject& Body(GameObject& fighter, const std::string& model, const Color* tint, Vector3 size) {
  GameObject& body = CurrentRuntime().CreateObject("Body", &fighter.transform());
  // When the model can't be built, the capsule is drawn on the Body object itself. It is centred
  // on its origin, so it is raised by half its height to stand on the ground: a size of 2 puts the
  // centre at 1.
  if (!ModelLibrary::Get().BuildInto(model, body)) {
    body.transform().SetLocalPosition({0, size.y * 0.5f, 0});
    auto& r = body.AddComponent<Renderer>();
    r.shape = PrimitiveType::Capsule;
    r.size = size;
  }
  for (Renderer* r : body.GetComponentsInChildren<Renderer>(true)) {
    // Called for each renderer, tinted or not, because the call itself is what gives the part its
    // own material. Moving it inside the condition would leave the untinted parts sharing theirs
    // with other fighters.
    Material& own = r->material();
    if (tint && r->gameObject().name == "Torso") own.color = *tint;
  }
  return body;
}

// Works on its own copy of the moves, so the kind's figures stay as written. Adding 0.5 before
// truncating rounds to the nearest whole number: damage 8 at level 5 with the default curve is 8 *
// 1.1 = 8.8, which becomes 9. The minimum of 1 means that even a move written with 0 damage hurts.
std::vector<AttackData> Scaled(std::vector<AttackData> moves, float damageScale) {
  for (AttackData& a : moves) a.damage = std::max(1, static_cast<int>(a.damage * damageScale + 0.5f));
  return moves;
}

// The builder captures the speed by value because it runs later, when a bullet is instantiated,
// and by then this function has returned.
PrefabRef BulletPrefab(float speed) {
  return MakePrefab("Bullet", [speed](GameObject& o) {
    auto& r = o.AddComponent<Renderer>();
    r.shape = PrimitiveType::Sphere;
    r.size = {0.2f, 0.2f, 0.2f};
    auto m = std::make_shared<Material>("Bullet");
    m->color = Color(1, 0.85f, 0.2f, 1);
    m->EnableKeyword("_EMISSION");
    r.SetSharedMaterial(m);
    auto& body = o.AddComponent<Rigidbody>();
    body.useGravity = false;
    // Continuous detection keeps a fast, small bullet from jumping over a fighter between two
    // physics steps.
    body.collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
    auto& c = o.AddComponent<SphereCollider>();
    c.radius = 0.15f;
    c.isTrigger = true;
    auto& p = o.AddComponent<Projectile>();
    p.speed = speed;
    p.tag = "Player";
    p.for_enemybullet = true;
    p.destroyOnHit = false;
  });
}

PrefabRef FighterPrefab(const FighterKind& kind, int level, bool ringOpponent) {
  return MakePrefab(kind.name, [kind, level, ringOpponent](GameObject& o) {
    const FightContent& c = FightContentService::Get();
    int hp = std::max(1, static_cast<int>(kind.hp * c.HpScale(level) + 0.5f));
    EnemyAI& ai = combat_setup::MakeEnemy(o, hp, Scaled(kind.attacks, c.DamageScale(level)));
    o.AddComponent<FighterSound>();
    ai.enemyName = kind.name;
    ai.portrait = kind.portrait.empty() ? "Portrait_" + kind.id : kind.portrait;
    ai.walkSpeed = kind.walkSpeed * c.SpeedScale(level);
    ai.depthSpeed = ai.walkSpeed * 0.7f;
    ai.midRangeDistance = kind.midRange;
    ai.attackRange = kind.attackRange;
    ai.attackInterval = kind.attackInterval * c.IntervalScale(level);
    ai.hurtBoxSize = kind.hurtBoxSize;
    ai.armored = kind.armored;
    ai.hurtBoxCenter = {0, kind.hurtBoxSize.y * 0.5f, 0};
    // A ring opponent waits for the round's introduction; a wave's enemy fights at once.
    ai.enableAI = !ringOpponent;
    ai.bodyRadius = kind.hurtBoxSize.x * 0.45f;
    ai.body = Ref(&Body(o, kind.model, &kind.color, kind.hurtBoxSize));
    o.AddComponent<FighterPose>().fighter = Ref<Fighter>(&ai);
    if (kind.gun) {
      auto& gun = o.AddComponent<Enemy_Shooting>();
      GameObject& muzzle = CurrentRuntime().CreateObject("Muzzle", &o.transform());
      muzzle.transform().SetLocalPosition({0, 1.4f, 0.6f});
      muzzle.AddComponent<ProjectileSpawnPos>();
      gun.shootPoint = Ref(&muzzle);
      gun.projectileTemplate = BulletPrefab(kind.bulletSpeed);
      gun.shootDelay = kind.shootDelay;
      gun.enemy = ai.animator;
    }
    ai.Face(DIRECTION::Right);
  });
}

GameObject& Hero(Runtime& rt, const FightContent& c) {
  GameObject& o = rt.CreateObject("Player");
  o.transform().SetPosition({-4, 0, 0});
  PlayerCombat& hero = combat_setup::MakePlayer(o, c.heroHp);
  o.AddComponent<FighterSound>();
  hero.punchCombo = c.punchCombo;
  hero.kickCombo = c.kickCombo;
  hero.jumpAttack = c.jumpAttack;
  combat_setup::RebuildAnimator(hero);
  hero.walkSpeed = c.heroWalkSpeed;
  hero.depthSpeed = c.heroDepthSpeed;
  hero.health->PlayerNames = c.heroNames;
  hero.Face(DIRECTION::Right);  // into the level
  GameObject& body = Body(o, c.heroModel, nullptr, hero.hurtBoxSize);
  hero.body = Ref(&body);
  o.AddComponent<FighterPose>().fighter = Ref<Fighter>(&hero);
  auto& look = o.AddComponent<PlayerLook>();
  // The suit carries the skin texture.
  Transform* torso = body.transform().Find("Torso");
  Renderer* suit = torso ? torso->gameObject().GetComponent<Renderer>() : body.GetComponentInChildren<Renderer>();
  if (suit) look.PlayerMesh = suit->sharedMaterial();
  for (int i = 0; i < kSkins; ++i) look.PlayerMaterial.push_back(SkinTexture(i));
  return o;
}

// ---- The persistent fight menus ----

Slider& Bar(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect) {
  GameObject& o = Place(rt, name, &parent, rect);
  o.AddComponent<Image>().sprite = "HealthBar";
  Slider& s = o.AddComponent<Slider>();
  s.interactable = false;
  s.value = 1;
  return s;
}

GameObject& Banner(Runtime& rt, const std::string& name, GameObject& parent, const std::string& text) {
  Text& t = Label(rt, name, &parent, UiRect(0.3f, 0.55f, 0.4f, 0.15f), text, 48);
  t.gameObject().SetActive(false);
  return t.gameObject();
}

// Hands back two things: the bar as the result, and the object that holds it through root, which
// the manager needs separately. The child rects are fractions of that object, with the portrait in
// the left fifth and the name above the slider.
UIHUDHealthBar& HealthBar(Runtime& rt, GameObject& hud, const std::string& who, bool isPlayer,
                          UiRect rect, GameObject*& root) {
  root = &Place(rt, who + "HealthBar", &hud, rect);
  auto& bar = root->AddComponent<UIHUDHealthBar>();
  bar.isPlayer = isPlayer;
  GameObject& portrait = Place(rt, who + "Portrait", root, UiRect(0, 0, 0.2f, 1));
  bar.playerPortrait = Ref(&portrait.AddComponent<Image>());
  bar.playerPortrait->sprite = isPlayer ? "PortraitHero" : "PortraitEnemy";
  bar.nameField = Ref(&Label(rt, who + "Name", root, UiRect(0.22f, 0.5f, 0.78f, 0.5f), "", 18));
  bar.HpSlider = Ref(&Bar(rt, who + "HpSlider", *root, UiRect(0.22f, 0.05f, 0.78f, 0.4f)));
  return bar;
}

// The menus' canvas and the two components every menu button reaches.
struct MenuKit {
  Runtime& rt;
  UIManager& manager;
  FightMenuButtons& relay;
  GameObject& canvas;

  // A menu the manager switches by its index (the order they are made in): a modal panel or
  // a full-screen layer.
  GameObject& Menu(const std::string& name, bool panel) {
    GameObject& root = panel ? Modal(Panel(rt, name, &canvas, UiRect(0.2f, 0.15f, 0.6f, 0.7f), false))
                             : Place(rt, name, &canvas, UiRect(0, 0, 1, 1));
    // The HUD starts shown: its bars must be awake before the first fight reads them.
    root.SetActive(name == "HUD");
    manager.menus.push_back({name, Ref(&root)});
    return root;
  }
};

MenuKit MenuRoot(GameObject& ui) {
  Runtime& rt = CurrentRuntime();
  auto& manager = ui.AddComponent<UIManager>();
  auto& relay = ui.AddComponent<FightMenuButtons>();
  GameObject& canvas = Place(rt, "Canvas", &ui, UiRect(0, 0, 1, 1));
  canvas.AddComponent<Canvas>().sortingOrder = kMenusOrder;
  return MenuKit{rt, manager, relay, canvas};
}

// Between the HUD and the other menus: a fade darkens the fight, never the result panels.
GameObject& MenuFader(MenuKit& m) {
  GameObject& fade = Place(m.rt, "Fader", &m.canvas, UiRect(0, 0, 1, 1));
  Image& fadeImage = fade.AddComponent<Image>();
  fadeImage.color = Color(0, 0, 0, 0);
  fadeImage.set_enabled(false);
  auto& fader = fade.AddComponent<ScreenFader>();
  fader.image = Ref(&fadeImage);
  fader.darkest = 0.6f;  // the result panels show over the dimmed fight, never over black
  m.manager.UI_fader = Ref(&fader);
  return fade;
}

// The round banners; both bars show the same ones.
struct BannerRow {
  const char* name;
  const char* text;
  Ref<GameObject> UIHUDHealthBar::*field;
};
constexpr BannerRow kBanners[] = {
    {"Round1Banner", "ROUND 1", &UIHUDHealthBar::Rounds},
    {"Round2Banner", "ROUND 2", &UIHUDHealthBar::Round2},
    {"Round3Banner", "FINAL ROUND", &UIHUDHealthBar::Round3},
    {"FightBanner", "FIGHT!", &UIHUDHealthBar::Fight},
    {"WinBanner", "YOU WIN", &UIHUDHealthBar::win},
    {"LoseBanner", "YOU LOSE", &UIHUDHealthBar::lose},
};

// Menu 0, the HUD: both health bars, the ring's round counters and the banners.
void HudMenu(MenuKit& m, GameObject& fade) {
  Runtime& rt = m.rt;
  GameObject& hud = m.Menu("HUD", false);
  // The fade covers the HUD too: a result shows over the whole fight, dimmed.
  fade.transform().SetAsLastSibling();
  GameObject* playerRoot = nullptr;
  GameObject* enemyRoot = nullptr;
  UIHUDHealthBar& playerBar = HealthBar(rt, hud, "Player", true, UiRect(0.02f, 0.79f, 0.36f, 0.1f), playerRoot);
  UIHUDHealthBar& enemyBar = HealthBar(rt, hud, "Enemy", false, UiRect(0.62f, 0.79f, 0.36f, 0.1f), enemyRoot);
  m.manager.playerHealthBar = Ref(playerRoot);
  m.manager.enemyHealthBar = Ref(enemyRoot);
  m.manager.enemyName = enemyBar.nameField;
  m.manager.enemyPortrait = enemyBar.playerPortrait;
  enemyBar.playerPortrait = Ref<Image>();  // only the hero's bar fills a name from the profile
  GameObject& fresh = Panel(rt, "NewHealthBar", enemyRoot, UiRect(0.22f, 0.05f, 0.78f, 0.4f), false,
                            "HealthBarFull");
  enemyBar.newhealthbar = Ref(&fresh);
  for (const FighterKind& o : FightContentService::Get().opponents)
    m.manager.enemyPortraits.push_back(o.portrait.empty() ? "Portrait" + o.id : o.portrait);
  Text& playerRounds = Label(rt, "PlayerRounds", &hud, UiRect(0.40f, 0.8f, 0.08f, 0.08f), "0", 28);
  Text& enemyRounds = Label(rt, "OpponentRounds", &hud, UiRect(0.52f, 0.8f, 0.08f, 0.08f), "0", 28);
  playerRounds.gameObject().SetActive(false);
  enemyRounds.gameObject().SetActive(false);
  for (UIHUDHealthBar* bar : {&playerBar, &enemyBar}) {
    bar->player = Ref(&playerRounds);
    bar->Opponent = Ref(&enemyRounds);
  }
  for (const BannerRow& row : kBanners) {
    GameObject& banner = Banner(rt, row.name, hud, row.text);
    for (UIHUDHealthBar* bar : {&playerBar, &enemyBar}) bar->*row.field = Ref(&banner);
  }
}

// The won level's reward rows: each figure's object and its caption.
constexpr const char* kResultRows[][2] = {{"LevelProgressCoinsText", "Level progress"},
                                          {"PowerCoinsText", "Power"},
                                          {"RewardedCoinsText", "Reward"},
                                          {"TotalRewardedCoinsText", "Total"},
                                          {"TotalCoinsText", "Coins"}};

// Menu 1, the result of a won level: the reward rows, the way on, and the videos' offers.
void LevelCompleteMenu(MenuKit& m) {
  Runtime& rt = m.rt;
  GameObject& complete = m.Menu(combat::LevelComplete, true);
  Label(rt, "LevelCompleteTitle", &complete, UiRect(0.1f, 0.82f, 0.8f, 0.15f), "LEVEL COMPLETE", 32);
  for (int i = 0; i < 5; ++i) {
    float y = 0.68f - 0.1f * i;
    Label(rt, std::string(kResultRows[i][0]) + "Label", &complete, UiRect(0.1f, y, 0.4f, 0.09f), kResultRows[i][1]);
    Label(rt, kResultRows[i][0], &complete, UiRect(0.5f, y, 0.4f, 0.09f), "0", 22);
  }
  MethodButtons(rt, complete, m.relay,
                {{"NextButton", UiRect(0.68f, 0.05f, 0.28f, 0.12f), "Next", "Next"},
                 {"RestartButton", UiRect(0.36f, 0.05f, 0.28f, 0.12f), "Restart", "Restart"},
                 {"HomeButton", UiRect(0.04f, 0.05f, 0.28f, 0.12f), "Home", "Home"},
                 {"Reward2xButton", UiRect(0.52f, 0.19f, 0.44f, 0.1f), "2x coins (video)", "WatchAd2xReward"}});
  Button& heroReward = MethodButton(rt, "HeroRewardButton", &complete, UiRect(0.04f, 0.19f, 0.44f, 0.1f),
                                    "Hero reward", m.relay, "WatchAdRewardClaim");
  auto& reward = heroReward.gameObject().AddComponent<rewardSuperhero>();
  reward.PlayerMat = std::make_shared<Material>("RewardPreview");
  for (int i = 0; i < kSkins; ++i) reward.PlayerTextures.push_back(SkinTexture(i));
}

// Menus 2 and 4: a title over two buttons (game over, pause).
void TwoButtonMenu(MenuKit& m, const std::string& name, const std::string& title, ButtonRow right,
                   ButtonRow left) {
  GameObject& menu = m.Menu(name, true);
  Label(m.rt, name + "Title", &menu, UiRect(0.1f, 0.7f, 0.8f, 0.2f), title, 36);
  right.rect = UiRect(0.55f, 0.2f, 0.35f, 0.15f);
  left.rect = UiRect(0.1f, 0.2f, 0.35f, 0.15f);
  MethodButtons(m.rt, menu, m.relay, {right, left});
}

// Menu 3, how to play, hidden when a ring match is decided.
void HintMenu(MenuKit& m) {
  GameObject& hint = m.Menu("Hint", false);
  Label(m.rt, "HintText", &hint, UiRect(0.3f, 0.68f, 0.4f, 0.04f),
        "Stick: walk   Punch, Kick: combos   Jump: jump kick", 14);
}

// Menu 5, the pause button, hidden during a round's introduction.
void PauseButtonMenu(MenuKit& m) {
  GameObject& pauseButton = m.Menu("PauseButton", false);
  MethodButton(m.rt, "PauseButton", &pauseButton, UiRect(0.46f, 0.9f, 0.08f, 0.08f), "II", m.relay, "Pause");
}

void BuildUi(GameObject& ui) {
  MenuKit m = MenuRoot(ui);
  GameObject& fade = MenuFader(m);
  HudMenu(m, fade);
  LevelCompleteMenu(m);
  TwoButtonMenu(m, combat::GameOver, "GAME OVER", {"GameOverRestartButton", {}, "Restart", "Restart"},
                {"GameOverHomeButton", {}, "Home", "Home"});
  HintMenu(m);
  TwoButtonMenu(m, "Pause", "PAUSED", {"ResumeButton", {}, "Resume", "Resume"},
                {"PauseHomeButton", {}, "Home", "Home"});
  PauseButtonMenu(m);
}

GameObject& FightMenus() {
  // Instantiate names the copy "UI(Clone)", and that name is how a later load finds the menus
  // again. If the prefab or the copy were renamed, the search would fail and each load would add
  // another set.
  if (GameObject* ui = GameObject::Find("UI(Clone)")) return *ui;
  static const PrefabRef prefab = MakePrefab("UI", BuildUi);
  return Instantiate(prefab);
}

Transform* Child(GameObject& root, const std::string& path) { return root.transform().Find(path); }
// Turns a path that doesn't exist into an empty Ref instead of following a null transform.
template <class T>
Ref<T> ChildComponent(GameObject& root, const std::string& path) {
  Transform* t = Child(root, path);
  return t ? Ref<T>(t->gameObject().GetComponent<T>()) : Ref<T>();
}

// ---- The scene's own panels ----

void TouchControls(Runtime& rt, GameObject& canvas, BEU_PanelsManager& panels) {
  GameObject& touch = Place(rt, "TouchScreen", &canvas, UiRect(0, 0, 1, 1));
  GameObject& stick = Place(rt, "Joystick", &touch, UiRect(0.03f, 0.05f, 0.2f, 0.32f));
  stick.AddComponent<Image>().sprite = "Joystick";
  stick.AddComponent<TouchJoystick>();
  const char* buttons[][2] = {{fight::PunchButton, combat::Punch},
                              {fight::KickButton, combat::Kick},
                              {fight::JumpButton, combat::Jump}};
  for (int i = 0; i < 3; ++i) {
    GameObject& b = Place(rt, buttons[i][0], &touch, UiRect(0.62f + 0.12f * i, 0.06f + 0.1f * (i % 2), 0.1f, 0.16f));
    b.AddComponent<Image>().sprite = "TouchButton";
    b.AddComponent<TouchButton>().buttonName = buttons[i][1];
    Label(rt, std::string(buttons[i][0]) + "Label", &b, UiRect(0, 0, 1, 1), buttons[i][1]);
  }
  panels.touchScreen = Ref(&touch);
}

void SkinPanel(Runtime& rt, GameObject& canvas, BEU_PanelsManager& panels, Ring_PanelsManager& ring) {
  GameObject& panel = Modal(Panel(rt, "PlayerTextureFillPanel", &canvas, UiRect(0.2f, 0.2f, 0.6f, 0.6f), false));
  Label(rt, "SkinProgressTitle", &panel, UiRect(0.1f, 0.8f, 0.8f, 0.15f), "NEW SKIN PROGRESS", 26);
  GameObject& bg = Panel(rt, "TextureFillingBg", &panel, UiRect(0.3f, 0.25f, 0.4f, 0.5f), true);
  GameObject& fill = Panel(rt, "TextureFilling", &panel, UiRect(0.3f, 0.25f, 0.4f, 0.5f), true);
  auto& fillAnim = fill.AddComponent<Animator>();
  fillAnim.SetController(FillController());
  for (SkinProgressFill* s : {static_cast<SkinProgressFill*>(&panels), static_cast<SkinProgressFill*>(&ring)}) {
    s->textureFillingBg = Ref(bg.GetComponent<Image>());
    s->textureFilling = Ref(fill.GetComponent<Image>());
    s->fillAnim = Ref(&fillAnim);
  }
  for (int i = 0; i < kSkins; ++i) {
    GameObject& cape = Panel(rt, "Cape" + std::to_string(i), &panel, UiRect(0.75f, 0.3f, 0.2f, 0.4f), false,
                             "SkinIcon" + std::to_string(i));
    auto& anim = cape.AddComponent<Animator>();
    anim.SetController(FillController());
    for (SkinProgressFill* s : {static_cast<SkinProgressFill*>(&panels), static_cast<SkinProgressFill*>(&ring)}) {
      s->capeImages.push_back(Ref(&cape));
      s->cape_fillAnim.push_back(Ref(&anim));
      s->allTextureSprites.push_back("SkinSprite" + std::to_string(i));
    }
  }
  panels.PlayerTextureFillPanel = Ref(&panel);
  Button& claim = MethodButton(rt, fight::ClaimSkinButton, &canvas, UiRect(0.4f, 0.08f, 0.2f, 0.1f), "Claim", panels, "ClaimSkin");
  claim.gameObject().SetActive(false);
  panels.claimBtn = Ref(&claim.gameObject());
  GameObject& congrats = Modal(Panel(rt, "CongratsPanel", &canvas, UiRect(0.3f, 0.3f, 0.4f, 0.4f), false));
  Label(rt, "CongratsText", &congrats, UiRect(0.1f, 0.5f, 0.8f, 0.3f), "Congratulations!", 26);
  Button& ok = MakeButton(rt, "CongratsOkButton", &congrats, UiRect(0.3f, 0.1f, 0.4f, 0.2f), "OK");
  ShowOnClick(ok, congrats, false);
  panels.CongratsPanel = Ref(&congrats);
}

void ModePanel(Runtime& rt, GameObject& canvas, BEU_PanelsManager& panels) {
  GameObject& panel = Modal(Panel(rt, "ModePanel", &canvas, UiRect(0.2f, 0.2f, 0.6f, 0.6f), false));
  Label(rt, "ModePanelTitle", &panel, UiRect(0.1f, 0.75f, 0.8f, 0.2f), "TRY ANOTHER MODE?", 26);
  int career = Prefs::GetInt(keys::CareerLevel);
  int parking = std::max(1, Prefs::GetInt(keys::CurrentLevel));
  MethodButton(rt, "ModeCareerButton", &panel, UiRect(0.05f, 0.4f, 0.42f, 0.2f), "Career", panels,
               "LevelLoad", MethodArg{career});
  MethodButton(rt, "ModeParkingButton", &panel, UiRect(0.53f, 0.4f, 0.42f, 0.2f), "Parking", panels,
               "parkingLevels", MethodArg{parking});
  MethodButton(rt, "SkipModePanelButton", &panel, UiRect(0.3f, 0.08f, 0.4f, 0.2f), "Next fight",
               panels, "skipeModeSelectionPanel");
  panels.modePanel = Ref(&panel);
}

void MatchMaking(Runtime& rt, GameObject& canvas, UIFinder& finder, BEU_WaveSystem& waves,
                 const FightContent& c) {
  GameObject& panel = Panel(rt, "MatchMakingPanel", &canvas, UiRect(0, 0, 1, 1), false, "MatchMaking");
  Label(rt, "MatchMakingTitle", &panel, UiRect(0.2f, 0.8f, 0.6f, 0.12f), "FINDING OPPONENT", 30);
  GameObject& roulette = Place(rt, "Roulette", &panel, UiRect(0.35f, 0.3f, 0.3f, 0.45f));
  roulette.AddComponent<Image>().sprite = "Roulette";
  finder.anim = Ref(&roulette.AddComponent<Animator>());
  for (size_t i = 0; i < c.opponents.size(); ++i) {
    GameObject& p = Panel(rt, "OpponentPortrait" + std::to_string(i), &panel, UiRect(0.35f, 0.3f, 0.3f, 0.45f),
                          false, c.opponents[i].portrait);
    Label(rt, "OpponentPortraitName" + std::to_string(i), &p, UiRect(0, 0, 1, 0.2f), c.opponents[i].name, 24);
    waves.enemyPortraits.push_back(Ref(&p));
  }
  Button& start = MethodButton(rt, fight::StartButton, &panel, UiRect(0.4f, 0.08f, 0.2f, 0.12f), "FIGHT", finder, "StartGame");
  start.gameObject().SetActive(false);
  finder.startbtn = Ref(&start.gameObject());
  finder.matchMakingPanel = Ref(&panel);
}

void Stage(Runtime& rt, float minX, float maxX, const FightContent& c) {
  GameObject& ground = rt.CreateObject("Ground");
  auto& r = ground.AddComponent<Renderer>();
  r.shape = PrimitiveType::Box;
  r.size = {maxX - minX + 20, 0.1f, c.maxZ - c.minZ + 4};
  ground.transform().SetPosition({(minX + maxX) * 0.5f, -0.05f, (c.minZ + c.maxZ) * 0.5f});
  // A light, cool backdrop: the fighters' suits and skins read against it.
  auto m = std::make_shared<Material>("Street");
  m->color = Color(0.52f, 0.53f, 0.56f, 1);
  r.SetSharedMaterial(m);
  // The sun shines from over the camera's shoulder, onto the faces the side-on view sees.
  GameObject& sun = rt.CreateObject("Sun");
  sun.AddComponent<Light>();
  sun.transform().SetRotation(Quaternion::LookRotation(Vector3{-0.35f, -1.0f, -0.6f}.normalized()));
  // A wall along the back, and a lamp post at every area's end so the scroll reads.
  GameObject& wall = rt.CreateObject("BackWall");
  auto& w = wall.AddComponent<Renderer>();
  w.shape = PrimitiveType::Box;
  w.size = {maxX - minX + 20, 6, 0.5f};
  wall.transform().SetPosition({(minX + maxX) * 0.5f, 3, c.minZ - 2});
  auto wm = std::make_shared<Material>("Plaster");
  wm->color = Color(0.80f, 0.80f, 0.78f, 1);
  w.SetSharedMaterial(wm);
  for (float x = minX; x <= maxX + 0.01f; x += c.areaWidth) {
    GameObject& post = rt.CreateObject("LampPost");
    auto& p = post.AddComponent<Renderer>();
    p.shape = PrimitiveType::Cylinder;
    p.size = {0.2f, 4, 0.2f};
    post.transform().SetPosition({x, 2, c.minZ - 1});
  }
}

// A layer of the scene's own UI, drawn at `order` among the fight menus.
GameObject& Layer(Runtime& rt, const std::string& name, int order) {
  GameObject& canvas = rt.CreateObject(name);
  canvas.AddComponent<Canvas>().sortingOrder = order;
  return canvas;
}

BEU_PanelsManager& PanelsManager(Runtime& rt) {
  GameObject& o = rt.CreateObject("PanelsManager");
  auto& panels = o.AddComponent<BEU_PanelsManager>();
  o.AddComponent<AudioSource>();
  panels.Click = AudioClip::Create("Click", 0.1f);
  return panels;
}

// The level's number over the fight, and the wheel that turns while the next level loads.
void LevelBadge(Runtime& rt, GameObject& canvas, BEU_PanelsManager& panels) {
  GameObject& levels = Place(rt, "LevelsNo", &canvas, UiRect(0.4f, 0.72f, 0.2f, 0.05f));
  panels.LevelsNo = Ref(&levels);
  panels.levelNo = Ref(&Label(rt, "LevelNoText", &levels, UiRect(0, 0, 1, 1), "", 20));
  panels.sunWheel = Ref(&Panel(rt, "SunWheel", &canvas, UiRect(0.9f, 0.75f, 0.08f, 0.1f), false, "SunWheel"));
}

void LoadingPanel(Runtime& rt, GameObject& canvas, BEU_PanelsManager& panels, Ring_PanelsManager& ring) {
  GameObject& loading = Modal(Panel(rt, "LoadingPanel", &canvas, UiRect(0, 0, 1, 1), false, "Loading"));
  GameObject& fill = Panel(rt, "LoadingFill", &loading, UiRect(0.2f, 0.1f, 0.6f, 0.05f), true, "LoadingBar");
  Image* fillImage = fill.GetComponent<Image>();
  fillImage->fillAmount = 0;
  panels.loading = ring.loading = Ref(&loading);
  panels.filling = ring.filling = Ref(fillImage);
}

void VictoryPanel(Runtime& rt, GameObject& canvas, BEU_PanelsManager& panels, Ring_PanelsManager& ring) {
  GameObject& victory = Panel(rt, "Victory", &canvas, UiRect(0.35f, 0.6f, 0.3f, 0.2f), false, "Victory");
  auto& victoryAnim = victory.AddComponent<Animator>();
  victory.AddComponent<VictoryAnimEvent>();
  panels.victoryAnim = ring.victoryAnim = Ref(&victoryAnim);
}

// The fight menus are wired to this scene's controllers afresh on every load.
void WireFightMenus(GameObject& ui, BEU_PanelsManager& panels, Ring_PanelsManager& ring) {
  panels.pausePanel = ring.pausePanel = Ref(&ui.transform().Find("Canvas/Pause")->gameObject());
  panels.fader = Ref(&ui.transform().Find("Canvas/Fader")->gameObject());
  panels.totalCoins = ring.totalCoins = ChildComponent<Text>(ui, "Canvas/LevelComplete/TotalCoinsText");
  panels.rewardedCoins = ChildComponent<Text>(ui, "Canvas/LevelComplete/RewardedCoinsText");
  panels.levelProgressCoins = ChildComponent<Text>(ui, "Canvas/LevelComplete/LevelProgressCoinsText");
  panels.powerCoins = ChildComponent<Text>(ui, "Canvas/LevelComplete/PowerCoinsText");
  panels.totalRewardedCoins = ChildComponent<Text>(ui, "Canvas/LevelComplete/TotalRewardedCoinsText");
  panels.reward2xBtn = Ref(&ui.transform().Find("Canvas/LevelComplete/Reward2xButton")->gameObject());
  // Every row but the total coins folds away.
  for (int i = 0; i < 4; ++i)
    for (const std::string& name : {std::string(kResultRows[i][0]), std::string(kResultRows[i][0]) + "Label"})
      panels.rewardRows.push_back(Ref(&ui.transform().Find("Canvas/LevelComplete/" + name)->gameObject()));
}

// The stage's extent along x: areas one after another (the ring is one area).
struct StageSpan {
  float minX, maxX;
};
StageSpan Span(const FightContent& c, bool ring) {
  // The camera looks back along z, so the screen's right is -x: the level runs that way.
  int positions = static_cast<int>(c.waves.size());
  float maxX = ring ? kRingHalfWidth : c.areaWidth * 0.5f;
  float minX = ring ? -kRingHalfWidth : maxX - c.areaWidth * positions;
  return {minX, maxX};
}

// The victory confetti the camera publishes; shown by whoever celebrates.
GameObject& Confetti(Runtime& rt, GameObject& camera) {
  GameObject& confetti = rt.CreateObject("Confetti", &camera.transform());
  confetti.transform().SetLocalPosition({0, 1.5f, 4});
  auto& burst = confetti.AddComponent<ParticleSystem>();
  burst.burstCount = 120;
  burst.emissionRate = 0;
  burst.startLifetime = 2;
  burst.startSpeed = 4;
  burst.startSpeedVariation = 2;
  burst.startSize = 0.12f;
  burst.gravityModifier = 0.5f;
  burst.startColor = Color{1.0f, 0.8f, 0.2f, 1};
  confetti.SetActive(false);
  return confetti;
}

// The side-on camera that follows the hero, held inside the level's two ends.
GameObject& FightCamera(Runtime& rt, const FightContent& c, int level, bool ring, StageSpan span) {
  GameObject& cameraObject = rt.CreateObject("Main Camera");
  cameraObject.tag = "MainCamera";
  cameraObject.AddComponent<Camera>();
  cameraObject.AddComponent<SlowMotionEffect>();
  cameraObject.AddComponent<BackgroundMusic>().clip = "Music3";
  auto& follow = cameraObject.AddComponent<CameraFollow>();
  follow.distanceToTarget = kCameraDistance;
  follow.heightOffset = -1.45f;
  // Never past the level's two ends; the current area's far end holds it during a wave.
  float levelEnd = span.maxX - c.areaWidth * static_cast<float>(c.levels.Waves(level));
  follow.MinLeft = ring ? kRingHalfWidth - kHalfView : span.maxX - kHalfView;
  follow.MaxRight = ring ? kHalfView - kRingHalfWidth : std::max(span.minX, levelEnd) + kHalfView;
  follow.AreaColliderViewOffset = kHalfView;
  follow.particle = Ref(&Confetti(rt, cameraObject));
  return cameraObject;
}

GameObject& SuccessCamera(Runtime& rt) {
  GameObject& successCamera = rt.CreateObject("SuccessCamera");
  successCamera.AddComponent<Camera>();
  successCamera.transform().SetPosition({0, 2, -5});
  successCamera.SetActive(false);
  return successCamera;
}

// The ring's showcase spot, where the matchmaking shows the drawn opponent.
UIFinder& RingFinder(Runtime& rt, bool ringRestart) {
  GameObject& spot = rt.CreateObject("UIFinder");
  spot.transform().SetPosition({kShowcaseX, 0, 0});
  auto& finder = spot.AddComponent<UIFinder>();
  finder.skipMatchMaking = ringRestart;
  return finder;
}

BEU_WaveSystem& WaveSystem(Runtime& rt, const FightContent& c, GameObject& camera,
                           GameObject& successCamera, GameObject& hero) {
  auto& waves = rt.CreateObject("WaveSystem").AddComponent<BEU_WaveSystem>();
  waves.areaMinZ = c.minZ;
  waves.areaMaxZ = c.maxZ;
  waves.gameCamera = Ref(&camera);
  waves.successCamera = Ref(&successCamera);
  waves.levelPlayer = Ref(&hero);
  waves.levels = c.levels;
  return waves;
}

// The ring: the matchmaking panel and every opponent waiting, one area for the whole match.
void RingMatch(Runtime& rt, GameObject& panelsCanvas, UIFinder& finder, BEU_WaveSystem& waves,
               const FightContent& c, int level, StageSpan span) {
  MatchMaking(rt, panelsCanvas, finder, waves, c);
  for (const FighterKind& k : c.opponents) {
    GameObject& o = Instantiate(FighterPrefab(k, level, true), {-3, 0, 0});
    o.name = k.name;
    o.SetActive(false);
    waves.enemyList.push_back(Ref(&o));
  }
  EnemyWave wave;
  wave.name = "Ring";
  wave.areaMinX = span.minX;
  wave.areaMaxX = span.maxX;
  waves.EnemyWaves.push_back(wave);
  waves.placeOnRelease = false;
}

// The street: one area per wave, each with its trigger box and its enemies waiting.
void StreetWaves(Runtime& rt, BEU_WaveSystem& waves, const FightContent& c, int level, StageSpan span) {
  std::map<std::string, PrefabRef> prefabs;
  for (size_t i = 0; i < c.waves.size(); ++i) {
    EnemyWave wave;
    wave.name = "Wave" + std::to_string(i + 1);
    wave.areaMaxX = span.maxX - c.areaWidth * static_cast<float>(i);
    wave.areaMinX = wave.areaMaxX - c.areaWidth;
    // The area's trigger box, its object at the far end the camera stops at.
    GameObject& area = rt.CreateObject("WaveArea" + std::to_string(i + 1));
    area.transform().SetPosition({wave.areaMinX, 0, 0});
    auto& box = area.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = {c.areaWidth * 0.5f, 1.5f, (c.minZ + c.maxZ) * 0.5f};
    box.size = {c.areaWidth, 3, c.maxZ - c.minZ};
    wave.area = Ref(&area);
    for (const std::string& id : c.waves[i]) {
      auto& prefab = prefabs[id];
      if (!prefab) prefab = FighterPrefab(c.kinds.at(id), level, false);
      GameObject& e = Instantiate(prefab, {wave.areaMinX + 2, 0, 0});
      e.SetActive(false);
      wave.EnemyList.push_back(Ref(&e));
    }
    waves.EnemyWaves.push_back(std::move(wave));
  }
}

void BuildFight(Runtime& rt, bool ringRestart) {
  const FightContent& c = FightContentService::Get();
  int level = BEU_Mission_Selection::levelSelected;
  bool ring = Prefs::GetInt(keys::CareerSelection) == mode::careerSelection::RingFight;

  GameObject& ui = FightMenus();

  // Panels first: the ring's round start reads them at creation.
  // Two layers of the scene's own: the controls under the fight menus (the fade darkens
  // them, a result covers them), the panels over them (the skin panel shows on the fade).
  GameObject& canvas = Layer(rt, "GameCanvas", kControlsOrder);
  GameObject& panelsCanvas = Layer(rt, "PanelsCanvas", kPanelsOrder);
  BEU_PanelsManager& panels = PanelsManager(rt);
  auto& ringPanels = rt.CreateObject("RingPanelsManager").AddComponent<Ring_PanelsManager>();
  TouchControls(rt, canvas, panels);
  LevelBadge(rt, canvas, panels);
  SkinPanel(rt, panelsCanvas, panels, ringPanels);
  ModePanel(rt, panelsCanvas, panels);
  LoadingPanel(rt, panelsCanvas, panels, ringPanels);
  VictoryPanel(rt, panelsCanvas, panels, ringPanels);
  WireFightMenus(ui, panels, ringPanels);

  const StageSpan span = Span(c, ring);
  Stage(rt, span.minX, span.maxX, c);
  GameObject& camera = FightCamera(rt, c, level, ring, span);
  GameObject& successCamera = SuccessCamera(rt);
  auto& manager = rt.CreateObject("EnemyManager").AddComponent<EnemyManager>();
  manager.maxAttackers = ring ? 1 : c.MaxAttackers(level);
  GameObject& hero = Hero(rt, c);
  hero.transform().SetPosition({ring ? 3.0f : span.maxX - 3.0f, 0, 0});

  UIFinder* finder = ring ? &RingFinder(rt, ringRestart) : nullptr;
  BEU_WaveSystem& waves = WaveSystem(rt, c, camera, successCamera, hero);
  if (ring)
    RingMatch(rt, panelsCanvas, *finder, waves, c, level, span);
  else
    StreetWaves(rt, waves, c, level, span);
}
}  // namespace

// The two entry points build the same scene; the flag ends up in the finder's skipMatchMaking and
// changes nothing else here.
void BuildFightScene(Runtime& rt) { BuildFight(rt, false); }
void BuildRingRestartScene(Runtime& rt) { BuildFight(rt, true); }

}  // namespace scenes
