/*
 * Runs the hero's in-game phone: its panels, the vehicles, weather, music and looks it hands out,
 * and the trips to the stunt ramp and back. A tap opens an app panel, and picking an item calls a
 * numbered grant that checks the number and makes the change. Typed codes and the advert twins
 * call those same grants, so the range checks live there. Phone vehicles go through PlaceBeside,
 * which looks for free room near the hero. Ramp trips go through GetOutIfDriving, which delays the
 * move until a driving hero is out.
 */
#include "world/mobile_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/kits/vehicles/game_control.h"
#include "platform/kits/weapons/helicopter_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "shell/mode_links.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

// These strings are also how delayed calls find their target: "incorrect", "carsEnable" and
// "BackToEnvironmentSteps" are passed as text further down, so a rename has to be made in both
// places.
void MobileManager::Bind(MethodTable<MobileManager>& m) {
  m.Add("onClickMobileBtn", &MobileManager::onClickMobileBtn);
  m.Add("onClickMobileBtn_2", &MobileManager::onClickMobileBtn_2);
  m.Add("CloseParent", &MobileManager::CloseParent);
  m.Add("onClickCarsBtn", &MobileManager::onClickCarsBtn);
  m.Add("onClickWeatherBtn", &MobileManager::onClickWeatherBtn);
  m.Add("onClickCheats", &MobileManager::onClickCheats);
  m.Add("onClickMusic", &MobileManager::onClickMusic);
  m.Add("onClickGallery", &MobileManager::onClickGallery);
  m.Add("onClickCallBtn", &MobileManager::onClickCallBtn);
  m.Add("onClickContactsBtn", &MobileManager::onClickContactsBtn);
  m.Add("onClickTank", &MobileManager::onClickTank);
  m.Add("onClickHelicopter", &MobileManager::onClickHelicopter);
  m.Add("onClickMask", &MobileManager::onClickMask);
  m.Add("onClickBike", &MobileManager::onClickBike);
  m.Add("onClickSuperHeroSkin", &MobileManager::onClickSuperHeroSkin);
  m.Add("onClickSetting", &MobileManager::onClickSetting);
  m.Add("onClickModesBtn", &MobileManager::onClickModesBtn);
  m.Add("onClickAddContacts", &MobileManager::onClickAddContacts);
  m.Add("backToMenu", &MobileManager::backToMenu);
  m.Add("onClickCars", &MobileManager::onClickCars);
  m.Add("onClickWeather", &MobileManager::onClickWeather);
  m.Add("musicList", &MobileManager::musicList);
  m.Add("galleryImages", &MobileManager::galleryImages);
  m.Add("TankList", &MobileManager::TankList);
  m.Add("HelicopterList", &MobileManager::HelicopterList);
  m.Add("BikeList", &MobileManager::BikeList);
  m.Add("MaskList", &MobileManager::MaskList);
  m.Add("SuperHeroSkinList", &MobileManager::SuperHeroSkinList);
  m.Add("ShowAds", &MobileManager::ShowAds);
  m.Add("watchVideoWeather", &MobileManager::watchVideoWeather);
  m.Add("watchVideoSpawnCar", &MobileManager::watchVideoSpawnCar);
  m.Add("watchVideoMusic", &MobileManager::watchVideoMusic);
  m.Add("watchVideoGalleryImages", &MobileManager::watchVideoGalleryImages);
  m.Add("watchVideoTankSkin", &MobileManager::watchVideoTankSkin);
  m.Add("watchVideoHelicopterSkin", &MobileManager::watchVideoHelicopterSkin);
  m.Add("watchVideoMasks", &MobileManager::watchVideoMasks);
  m.Add("watchVideoBikeSkin", &MobileManager::watchVideoBikeSkin);
  m.Add("watchVideoSuperHeroSkin", &MobileManager::watchVideoSuperHeroSkin);
  m.Add("watchVideoHome", &MobileManager::watchVideoHome);
  m.Add("watchVideoCheats", &MobileManager::watchVideoCheats);
  m.Add("watchVideoMegaRampSpawn", &MobileManager::watchVideoMegaRampSpawn);
  m.Add("onCheatCodeEntered", &MobileManager::onCheatCodeEntered);
  m.Add("incorrect", &MobileManager::incorrect);
  m.Add("AddText", &MobileManager::AddText);
  m.Add("OnBackButtonPressed", &MobileManager::OnBackButtonPressed);
  m.Add("SuperHeroName", &MobileManager::SuperHeroName);
  m.Add("SetSoundVol", &MobileManager::SetSoundVol);
  m.Add("PlayRadio", &MobileManager::PlayRadio);
  m.Add("spawnOnRamp", &MobileManager::spawnOnRamp);
  m.Add("carsEnable", &MobileManager::carsEnable);
  m.Add("GoBacktoEnvironment", &MobileManager::GoBacktoEnvironment);
  m.Add("BackToEnvironmentSteps", &MobileManager::BackToEnvironmentSteps);
  m.Add("LeaveRamp", &MobileManager::LeaveRamp);
  m.Add("ReturnRampCar", &MobileManager::ReturnRampCar);
  m.Add("oNclickHome", &MobileManager::oNclickHome);
  m.Field("MobileBtn", &MobileManager::MobileBtn);
  m.Field("MobileBtn_2", &MobileManager::MobileBtn_2);
  m.Field("ExitMegaRampBtn", &MobileManager::ExitMegaRampBtn);
  m.Field("P_MobilePanel", &MobileManager::P_MobilePanel);
  m.Field("C_MainMenu", &MobileManager::C_MainMenu);
  m.Field("C_carsPanel", &MobileManager::C_carsPanel);
  m.Field("C_weatherPanel", &MobileManager::C_weatherPanel);
  m.Field("C_cheatsPanel", &MobileManager::C_cheatsPanel);
  m.Field("C_SettingPanel", &MobileManager::C_SettingPanel);
  m.Field("C_MusicPanel", &MobileManager::C_MusicPanel);
  m.Field("C_GalleryPanel", &MobileManager::C_GalleryPanel);
  m.Field("C_MaskPanel", &MobileManager::C_MaskPanel);
  m.Field("C_SkinPanel", &MobileManager::C_SkinPanel);
  m.Field("C_TankPanel", &MobileManager::C_TankPanel);
  m.Field("C_HeliCopterPanel", &MobileManager::C_HeliCopterPanel);
  m.Field("C_BikePanel", &MobileManager::C_BikePanel);
  m.Field("C_CallPanel", &MobileManager::C_CallPanel);
  m.Field("C_ModesPanel", &MobileManager::C_ModesPanel);
  m.Field("C_ContactsPanel", &MobileManager::C_ContactsPanel);
  m.Field("UI", &MobileManager::UI);
  m.Field("dialogaward", &MobileManager::dialogaward);
  m.Field("cheatCode", &MobileManager::cheatCode);
  m.Field("playerName", &MobileManager::playerName);
  m.Field("NameText", &MobileManager::NameText);
  m.Field("callText", &MobileManager::callText);
  m.Field("inCorrectCode", &MobileManager::inCorrectCode);
  m.Field("Tank", &MobileManager::Tank);
  m.Field("Helicopter", &MobileManager::Helicopter);
  m.Field("Bike", &MobileManager::Bike);
  m.Field("MegaRamp", &MobileManager::MegaRamp);
  m.Field("MegaRampCars", &MobileManager::MegaRampCars);
  m.Field("MegaRampCarPositions", &MobileManager::MegaRampCarPositions);
  m.Field("spawnPosition", &MobileManager::spawnPosition);
  m.Field("PlayerMegaRampSpawnPosition", &MobileManager::PlayerMegaRampSpawnPosition);
  m.Field("PlayerEnvSpawnPosition", &MobileManager::PlayerEnvSpawnPosition);
  m.Field("Masks", &MobileManager::Masks);
  m.Field("rainParticles", &MobileManager::rainParticles);
  m.Field("snowParticles", &MobileManager::snowParticles);
  m.Field("weathers", &MobileManager::weathers);
  m.Field("Weathercolor", &MobileManager::Weathercolor);
  m.Field("TankTextures", &MobileManager::TankTextures);
  m.Field("HelicopterTextures", &MobileManager::HelicopterTextures);
  m.Field("BikeTextures", &MobileManager::BikeTextures);
  m.Field("image", &MobileManager::image);
  m.Field("PlayerImage", &MobileManager::PlayerImage);
  m.Field("music", &MobileManager::music);
  m.Field("soundSlider", &MobileManager::soundSlider);
  m.Field("spawnedCars", &MobileManager::spawnedCars);
  m.Field("isOnRamp", &MobileManager::isOnRamp);
  m.Field("name1", &MobileManager::name1);
}

namespace {
// Scene references may be left unset; the check lets a scene go without a panel or button.
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// In range of both the rule's numbers and the scene's list.
template <class List>
bool Within(int n, int last, const List& list) {
  // The sign is tested before the cast, because a negative number would turn into a huge size_t.
  // With last = 3 and a list of three, n = 3 passes the rule but is refused by the list.
  return n >= 0 && n <= last && static_cast<size_t>(n) < list.size();
}

// Off, put at the marker's pose, on again: how the city moves the hero and vehicles.
void PlaceAt(GameObject* o, const Ref<GameObject>& marker) {
  if (!o || !marker) return;
  o->SetActive(false);
  const Transform& m = marker->transform();
  o->transform().SetPositionAndRotation(m.position(), m.rotation());
  o->SetActive(true);
}

// The room the vehicle takes about its origin, in its own axes: its solid colliders' corners
// (a box's own corners, the world box of any other shape). A vehicle without any is given a
// car's size.
struct Footprint {
  Vector3 half{1.2f, 1.0f, 2.6f};  // half width, half height, half length
  float bottom = 0;                 // the lowest point above the origin
};
Footprint FootprintOf(GameObject& vehicle) {
  const Transform& frame = vehicle.transform();
  Vector3 lo, hi;
  bool any = false;
  // Takes a world point into the vehicle's axes and stretches the box lo to hi around it. The
  // first point sets both ends, so the starting values of lo and hi never count.
  auto take = [&](Vector3 world) {
    const Vector3 p = frame.InverseTransformPoint(world);
    lo = any ? Vector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
    hi = any ? Vector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
    any = true;
  };
  for (Collider* c : vehicle.GetComponentsInChildren<Collider>()) {
    // Triggers and disabled colliders take up no room.
    if (c->isTrigger || !c->enabled()) continue;
    Vector3 centre, half;
    // Names the space the corners are in: a box gives them in its own axes, so a turned box keeps
    // its true corners, while null means the bounds are already in world space.
    const Transform* at = &frame;
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      centre = box->center, half = box->size * 0.5f, at = &box->transform();
    } else {
      const Bounds b = c->bounds();
      centre = b.center, half = b.extents, at = nullptr;
    }
    // The three low bits of k choose the side on each axis, so 0 to 7 visits each corner once: k =
    // 5 gives +x, -y, +z.
    for (int k = 0; k < 8; ++k) {
      const Vector3 corner{centre.x + (k & 1 ? half.x : -half.x), centre.y + (k & 2 ? half.y : -half.y),
                           centre.z + (k & 4 ? half.z : -half.z)};
      take(at ? at->TransformPoint(corner) : corner);
    }
  }
  Footprint f;
  if (!any) return f;
  // Free centres its test box sideways and lengthways on the origin, so the longer side counts for
  // both. A body reaching from -0.5 to 1.5 in x gets a half width of 1.5, not 1. Height is
  // measured apart from the origin, with bottom giving where it starts, and is kept to at least
  // 0.25 either way.
  f.half = {std::max(-lo.x, hi.x), std::max(0.25f, (hi.y - lo.y) * 0.5f), std::max(-lo.z, hi.z)};
  f.bottom = lo.y;
  return f;
}

// Climbs from the collider to the root, so wheels and other child parts count as the vehicle's
// own.
bool OwnCollider(const Collider& c, const GameObject& vehicle) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (&t->gameObject() == &vehicle) return true;
  return false;
}

// Whether the vehicle, turned to `facing`, can stand at `at` touching nothing solid but itself.
bool Free(GameObject& vehicle, Vector3 at, Quaternion facing, const Footprint& f) {
  const float lift = 0.3f;  // clear of the road under it
  // Raises the test box so that its underside clears the road. With the default footprint the
  // centre is 0 + 0.3 + 1 = 1.3 above the spot and the box spans 0.3 to 2.3. A bottom below the
  // origin counts as 0, so it cannot pull the box into the ground.
  const Vector3 centre = at + facing * Vector3{0, std::max(0.0f, f.bottom) + lift + f.half.y, 0};
  // Leaves a gap of 0.3 on each side and at each end, but adds nothing to the height.
  const Vector3 margin{0.3f, 0, 0.3f};
  // Triggers are ignored, so standing inside a zone does not make a spot count as taken.
  for (Collider* c : Physics::OverlapBox(centre, f.half + margin, facing, Physics::AllLayers,
                                         QueryTriggerInteraction::Ignore))
    if (!OwnCollider(*c, vehicle)) return false;
  return true;
}

// Where the phone puts a vehicle: the marker beside the hero when it is free, else the first
// free spot going round the hero and then further out, so vehicles called one after another
// stand apart and none is put inside another (or a wall). With nowhere free, the marker.
Vector3 FreeSpotBeside(GameObject& vehicle, const Transform& marker) {
  const Vector3 spot = marker.position();
  const Transform* hero = marker.parent();
  // The hero is taken to be the marker's parent. A marker without one gives no centre to circle,
  // so its own position is used untested.
  if (!hero) return spot;
  const Vector3 centre = hero->position();
  Vector3 out{spot.x - centre.x, 0, spot.z - centre.z};
  // Distance is measured over the ground only and is at least 2, so a marker on top of the hero
  // does not put the vehicle on him.
  const float reach = std::max(2.0f, out.magnitude());
  // A direction this short cannot be normalized, so a fixed one stands in. It comes after reach,
  // which needs the real distance.
  if (out.sqrMagnitude() < 1e-6f) out = {1, 0, 0};
  out = out.normalized();
  const Footprint f = FootprintOf(vehicle);
  // Twice the longer half plus 1 keeps rings more than a vehicle's length apart. The default
  // footprint gives 2.6 * 2 + 1 = 6.2, so with a reach of 3 the rings lie at 3, 9.2, 15.4 and
  // 21.6.
  const float step = std::max(f.half.x, f.half.z) * 2.0f + 1.0f;
  for (int ring = 0; ring < 4; ++ring) {
    const float r = reach + ring * step;
    // Angles are turned from the marker's direction, so 0 comes first: on the first ring that is
    // the marker itself when it is 2 or more away. The opposite side follows, then the two flanks,
    // then the diagonals.
    for (float degrees : {0.f, 180.f, 90.f, -90.f, 45.f, -45.f, 135.f, -135.f}) {
      const Vector3 d = Quaternion::Euler({0, degrees, 0}) * out;
      // The height stays the marker's on every ring; the ground is not sampled.
      const Vector3 at{centre.x + d.x * r, spot.y, centre.z + d.z * r};
      if (Free(vehicle, at, marker.rotation(), f)) return at;
    }
  }
  return spot;
}
// The phone's vehicles: at a free spot beside the hero, facing his way, at rest.
void PlaceBeside(GameObject* o, const Ref<GameObject>& marker) {
  if (!o || !marker) return;
  const Transform& m = marker->transform();
  // The search runs before the vehicle is moved, so its colliders may still be near the hero; Free
  // skips them as its own.
  const Vector3 at = FreeSpotBeside(*o, m);
  o->SetActive(false);
  o->transform().SetPositionAndRotation(at, m.rotation());
  o->SetActive(true);
}

GameControl* Control() { return GameControl::manager.get().get(); }

Component* Career() { return peer::FindController(links::CareerGamePlayManager); }

// A field of another folder's controller as it publishes it (empty when absent).
FieldValue FieldOf(Component* owner, const char* name) {
  if (!owner) return {};
  const FieldInfo* f = owner->type().FindField(name);
  return f ? f->get(*owner) : FieldValue{};
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, and a plain char can be negative,
  // hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Asked of the career controller on each call rather than stored. It can be null, so callers pass
// it to PlaceAt, which accepts null, or check it themselves.
GameObject* MobileManager::Hero() {
  return peer::ObjectField(Career(), links::Career_player.name).get();
}

void MobileManager::Start() {
  instance = Ref(this);
  if (soundSlider) {
    AudioListener::SetVolume(soundSlider->value);
    // A first run has stored no volume: the slider keeps its own rather than going silent.
    if (Prefs::HasKey(keys::Volume)) soundSlider->value = Prefs::GetFloat(keys::Volume);
  }
  if (Prefs::HasKey(keys::PlayerName) && NameText) NameText->text = Prefs::GetString(keys::PlayerName);
  // One empty slot per car template; onClickCars fills a slot the first time its car is asked for.
  spawnedCars.assign(cars.size(), Ref<GameObject>());
  if (cheatCode) {
    // The listener holds a Ref and tests it before use, rather than relying on a bare this pointer
    // when the field fires later.
    cheatCode->onEndEdit.AddListener([self = Ref(this)](const std::string& text) {
      if (self) self->onCheatCodeEntered(text);
    });
  }
  if (Prefs::HasKey(keys::PlayerImage) && PlayerImage) {
    const int n = Prefs::GetInt(keys::PlayerImage);
    // The gallery stores any number; only those with a picture are shown.
    if (n >= 0 && static_cast<size_t>(n) < image.size()) PlayerImage->sprite = image[n];
  }
}

// ---- Opening and closing ----

void MobileManager::onClickMobileBtn() {
  Show(MobileBtn, false);
  // CloseParent leaves the panel of an opened app switched on, so reopening the phone puts these
  // away before the main menu is shown.
  for (const Ref<GameObject>* p : {&C_carsPanel, &C_weatherPanel, &C_cheatsPanel, &C_MusicPanel,
                                   &C_GalleryPanel, &C_ContactsPanel, &C_MaskPanel, &C_SkinPanel,
                                   &C_TankPanel, &C_HeliCopterPanel, &C_BikePanel})
    Show(*p, false);
  Show(C_MainMenu, true);
  Show(MobileBtn_2, true);
  Show(P_MobilePanel, true);
}

void MobileManager::onClickMobileBtn_2() { CloseParent(); }

// Undoes the button swap of onClickMobileBtn, so one of the two phone buttons stays in reach.
// Grants call it last to get the phone out of the way of what they changed.
void MobileManager::CloseParent() {
  Show(P_MobilePanel, false);
  Show(MobileBtn_2, false);
  Show(MobileBtn, true);
}

// The main menu gives way to the app; it comes back through backToMenu or when the phone is opened
// again.
void MobileManager::OpenApp(const Ref<GameObject>& panel) {
  Show(panel, true);
  Show(C_MainMenu, false);
}

void MobileManager::onClickCarsBtn() { OpenApp(C_carsPanel); }
void MobileManager::onClickWeatherBtn() { OpenApp(C_weatherPanel); }
void MobileManager::onClickCheats() { OpenApp(C_cheatsPanel); }
void MobileManager::onClickMusic() { OpenApp(C_MusicPanel); }
void MobileManager::onClickGallery() { OpenApp(C_GalleryPanel); }
void MobileManager::onClickCallBtn() { OpenApp(C_CallPanel); }
void MobileManager::onClickContactsBtn() { OpenApp(C_ContactsPanel); }
void MobileManager::onClickTank() { OpenApp(C_TankPanel); }
void MobileManager::onClickHelicopter() { OpenApp(C_HeliCopterPanel); }
void MobileManager::onClickMask() { OpenApp(C_MaskPanel); }
void MobileManager::onClickBike() { OpenApp(C_BikePanel); }
void MobileManager::onClickSuperHeroSkin() { OpenApp(C_SkinPanel); }

// Unlike the apps, the settings stay up while the phone itself closes.
void MobileManager::onClickSetting() {
  Show(C_SettingPanel, true);
  CloseParent();
}

void MobileManager::onClickModesBtn() {
  Show(C_ModesPanel, true);
  CloseParent();
  Show(UI, false);
}

void MobileManager::onClickAddContacts() {
  Show(C_ContactsPanel, true);
  Show(C_CallPanel, false);
}

// Puts away only the gallery, which is why galleryImages ends here and leaves the phone open.
void MobileManager::backToMenu() {
  Show(C_GalleryPanel, false);
  Show(C_MainMenu, true);
}

// ---- Grants ----

void MobileManager::onClickCars(int i) {
  if (i < 0 || static_cast<size_t>(i) >= cars.size()) return;
  // Start sizes this list; growing it here covers a call that comes earlier. It has to happen
  // before slot is taken, because a resize can move the elements and leave the reference dangling.
  if (spawnedCars.size() < cars.size()) spawnedCars.resize(cars.size());
  // Phone cars share one place in the world: the others are hidden, and PlaceBeside switches the
  // chosen one back on.
  for (Ref<GameObject>& car : spawnedCars) Show(car, false);
  Ref<GameObject>& slot = spawnedCars[static_cast<size_t>(i)];
  if (!slot) {
    if (cars[i] && spawnPosition) {
      const Transform& at = spawnPosition->transform();
      // Created at the marker first, because FreeSpotBeside has to measure the colliders of a real
      // object; only then is it moved to free room.
      slot = Ref(&Instantiate(cars[i], at.position(), at.rotation()));
      PlaceBeside(slot.get(), spawnPosition);
    }
  } else {
    // Back where the hero stands, at rest.
    if (auto* rb = slot->GetComponent<Rigidbody>()) {
      rb->SetVelocity({});
      rb->SetAngularVelocity({});
    }
    PlaceBeside(slot.get(), spawnPosition);
  }
  CloseParent();
}

void MobileManager::onClickWeather(int i) {
  // The sky and the light are read with the same index, so both lists must reach it.
  if (!Within(i, 3, weathers) || static_cast<size_t>(i) >= Weathercolor.size()) return;
  RenderSettings::SetSkybox(weathers[i]);
  RenderSettings::SetAmbientLight(Weathercolor[i]);
  // Both effects are set on each change, so going from 2 to 3 stops the rain as the snow starts,
  // and 0 or 1 clears both.
  Show(rainParticles, i == 2);
  Show(snowParticles, i == 3);
  CloseParent();
}

void MobileManager::musicList(int n) {
  if (!Within(n, 9, clip)) return;
  if (auto* own = GetComponent<AudioSource>()) own->clip = clip[n];
  if (music) music->Play();
  CloseParent();
}

void MobileManager::galleryImages(int n) {
  Prefs::SetInt(keys::PlayerImage, n);
  Debug::Log("Image" + std::to_string(n));
  // A number without a picture returns here, leaving the shown picture and the open gallery as
  // they are.
  if (!Within(n, 7, image)) return;
  if (PlayerImage) PlayerImage->sprite = image[n];
  backToMenu();
}

// The tank, bike and helicopter are objects already in the scene that get moved, unlike the cars,
// which are created from templates. Calling one again brings the same one over.
void MobileManager::SpawnVehicle(const Ref<GameObject>& vehicle) { PlaceBeside(vehicle.get(), spawnPosition); }

void MobileManager::TankList(int n) {
  if (!Within(n, 3, TankTextures)) return;
  Prefs::SetInt(keys::FirstTimeinTank, 1);
  SpawnVehicle(Tank);
  // The texture is set on the material itself, so the choice shows wherever that material is worn.
  if (TankMaterial) TankMaterial->mainTexture = TankTextures[n];
  CloseParent();
}

void MobileManager::BikeList(int n) {
  if (!Within(n, 2, BikeTextures)) return;
  Prefs::SetInt(keys::FirstTimeinBike, 1);
  SpawnVehicle(Bike);
  if (BikeMaterial) BikeMaterial->mainTexture = BikeTextures[n];
  CloseParent();
}

void MobileManager::HelicopterList(int n) {
  if (!Within(n, 3, HelicopterTextures)) return;
  Prefs::SetInt(keys::FirstTimeinHeli, 1);
  Rigidbody* rb = Helicopter ? Helicopter->GetComponent<Rigidbody>() : nullptr;
  if (rb) {
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    // Kinematic while it is being moved, so physics does not push it about. Its speed is cleared
    // beforehand, so it does not carry on flying when the body is handed back below.
    rb->isKinematic = true;
  }
  SpawnVehicle(Helicopter);
  if (rb) rb->isKinematic = false;
  if (Helicopter) {
    // The true argument includes inactive children, so a controller that is switched off is still
    // reset.
    if (auto* pilot = Helicopter->GetComponentInChildren<HelicopterController>(true))
      pilot->ResetOnGround();
  }
  if (HelicopterMaterial) HelicopterMaterial->mainTexture = HelicopterTextures[n];
  // The hero boards at once.
  if (!peer::Call(peer::FindController(links::TankEnter_Exit),
                  links::TankEnter_Exit_EnterHelicopter.name))
    Debug::LogWarning("MobileManager: no helicopter entry in this scene");
  CloseParent();
}

void MobileManager::MaskList(int n) {
  if (!Within(n, 11, Masks)) return;
  // Hiding the whole list first means the worn mask need not be remembered, and two are never
  // shown at once.
  for (Ref<GameObject>& mask : Masks) Show(mask, false);
  Show(Masks[n], true);
  CloseParent();
}

void MobileManager::SuperHeroSkinList(int n) {
  if (n < 0 || n > 10) return;
  Component* career = Career();
  const FieldValue materials = FieldOf(career, links::Career_PlayerMaterial.name);
  // The skins come from the career controller; without it the list is empty and each number is
  // turned away here.
  if (static_cast<size_t>(n) >= materials.list.size()) return;
  std::vector<std::string> skins;
  for (const FieldValue& v : materials.list) skins.push_back(v.s);
  // The suit is the hero's material that wears one of the skins: the career manager's
  // PlayerMesh, shared by the hero's renderers.
  bool dressed = false;
  if (GameObject* hero = Hero()) {
    for (Renderer* r : hero->GetComponentsInChildren<Renderer>(true)) {
      for (const MaterialPtr& m : r->sharedMaterials()) {
        // Only a material already wearing a listed skin counts as the suit, so the hero's other
        // materials keep their textures. The new texture is from the same list, so the next change
        // finds the suit again.
        if (!m || std::find(skins.begin(), skins.end(), m->mainTexture) == skins.end()) continue;
        m->mainTexture = skins[static_cast<size_t>(n)];
        dressed = true;
      }
    }
  }
  if (!dressed) Debug::LogWarning("MobileManager: the hero wears no skin to change");
  CloseParent();
}

// ---- Advert twins ----

void MobileManager::ShowAds() { panel_routines::InterstitialBehindPanel(false); }

// Builds a twin that shows the advert, runs the plain grant and opens the award dialog. The number
// is passed on unchecked, since the plain grant does its own range check.
#define MOBILE_TWIN(name, plain)        \
  void MobileManager::name(int i) {     \
    ShowAds();                          \
    plain(i);                           \
    Show(dialogaward, true);            \
  }
// Only grants that take a number fit the macro; the twins without one are written out below it.
MOBILE_TWIN(watchVideoWeather, onClickWeather)
MOBILE_TWIN(watchVideoSpawnCar, onClickCars)
MOBILE_TWIN(watchVideoMusic, musicList)
MOBILE_TWIN(watchVideoGalleryImages, galleryImages)
MOBILE_TWIN(watchVideoTankSkin, TankList)
MOBILE_TWIN(watchVideoHelicopterSkin, HelicopterList)
MOBILE_TWIN(watchVideoMasks, MaskList)
MOBILE_TWIN(watchVideoBikeSkin, BikeList)
MOBILE_TWIN(watchVideoSuperHeroSkin, SuperHeroSkinList)
#undef MOBILE_TWIN

void MobileManager::watchVideoHome() {
  ShowAds();
  oNclickHome();
  Show(dialogaward, true);
}

void MobileManager::watchVideoCheats() {
  ShowAds();
  onClickCheats();
  Show(dialogaward, true);
}

void MobileManager::watchVideoMegaRampSpawn() {
  // If the hero is driving, the move to the ramp comes two seconds later, so the dialog opens
  // before it.
  spawnOnRamp();
  Show(dialogaward, true);
}

// ---- Cheats, dialler, name and sound ----

void MobileManager::onCheatCodeEntered(std::string text) {
  // Pairs a code with a grant and its number. A grant must be a member taking one int to fit in
  // the table.
  struct Cheat {
    const char* word;
    void (MobileManager::*grant)(int);
    int arg;
  };
  // Words must be in capitals here, because the typed text is raised to capitals before comparing.
  // Typing "driz" becomes "DRIZ", which calls onClickWeather(2) and brings the rain.
  static constexpr Cheat kCheats[] = {
      {"QORVEL", &MobileManager::onClickCars, 0},    {"PLIMO", &MobileManager::onClickCars, 1},
      {"KWX", &MobileManager::onClickCars, 2},       {"TRUXA", &MobileManager::onClickCars, 3},
      {"HALVIMOR", &MobileManager::onClickCars, 4},  {"JYP", &MobileManager::onClickWeather, 0},
      {"VORPE", &MobileManager::onClickWeather, 1},  {"DRIZ", &MobileManager::onClickWeather, 2},
      {"FLAK", &MobileManager::onClickWeather, 3},
  };
  const std::string word = Upper(std::move(text));
  for (const Cheat& c : kCheats) {
    if (word == c.word) {
      (this->*c.grant)(c.arg);
      return;
    }
  }
  Show(inCorrectCode, true);
  // The notice hides itself through this delayed call.
  Invoke("incorrect", 2.5f);
}

void MobileManager::incorrect() { Show(inCorrectCode, false); }

void MobileManager::AddText(std::string digit) {
  if (!callText) return;
  if (callText->text.size() > 12) {
    Debug::LogError("Bs kr bhai 11 digit ka number hota hai");
    return;
  }
  callText->text += digit;
}

void MobileManager::OnBackButtonPressed() {
  // pop_back on an empty string is undefined, so the length is tested first.
  if (callText && !callText->text.empty()) callText->text.pop_back();
}

void MobileManager::SuperHeroName() {
  if (!playerName) return;
  Prefs::SetString(keys::PlayerName, playerName->text);
  // FieldOf gives an empty value when the field cannot be found, and the cast gives null for
  // anything but a TextMesh. The name is stored either way.
  const FieldValue label = FieldOf(Career(), links::Career_playerName.name);
  if (auto* mesh = dynamic_cast<TextMesh*>(label.object)) mesh->text = playerName->text;
}

// Applies the volume and stores it under the key that Start reads back.
void MobileManager::SetSoundVol() {
  if (!soundSlider) return;
  AudioListener::SetVolume(soundSlider->value);
  Prefs::SetFloat(keys::Volume, soundSlider->value);
}

void MobileManager::PlayRadio() {
  // An index is drawn from the size of the list, so an empty one has to be turned away first.
  if (clip.empty() || !music) return;
  music->clip = clip[static_cast<size_t>(Random::Range(0, static_cast<int>(clip.size())))];
  music->Play();
}

// ---- The stunt ramp and the way home ----

void MobileManager::GetOutIfDriving(const char* then) {
  if (GameControl::driving) {
    // The hero leaves the vehicle first; the rest follows once out.
    if (GameControl* control = Control()) control->GetOutVehicle();
    Invoke(then, 2.0f);
  } else if (const MethodInfo* m = type().FindMethod(then)) {
    m->call(*this, {});
  }
}

void MobileManager::spawnOnRamp() {
  // The ramp is switched on before the hero can be moved, so it is there when he arrives.
  Show(MegaRamp, true);
  GetOutIfDriving("carsEnable");
  CloseParent();
}

void MobileManager::carsEnable() {
  for (Ref<GameObject>& car : MegaRampCars) Show(car, true);
  PlaceAt(Hero(), PlayerMegaRampSpawnPosition);
  Show(ExitMegaRampBtn, true);
  // oNclickHome reads this to tell whether the ramp has to be packed away as well.
  isOnRamp = true;
  Debug::Log("carsEnable completed");
  if (GameControl* control = Control()) Show(control->getInVehicle, false);
}

void MobileManager::GoBacktoEnvironment() {
  Show(ExitMegaRampBtn, false);
  // Cleared straight away, although a driving hero is moved only after the delay.
  isOnRamp = false;
  GetOutIfDriving("BackToEnvironmentSteps");
}

void MobileManager::BackToEnvironmentSteps() {
  LeaveRamp();
  ReturnRampCar();
}

void MobileManager::LeaveRamp() {
  // The hero goes first, so the ramp is not switched off beneath him.
  PlaceAt(Hero(), PlayerEnvSpawnPosition);
  for (Ref<GameObject>& car : MegaRampCars) Show(car, false);
  Show(MegaRamp, false);
}

// Puts the ramp car last used back on its own start pose, so it stands ready for the next visit.
// By now LeaveRamp has hidden the car, and the move leaves it hidden.
void MobileManager::ReturnRampCar() {
  Ref<GameObject> vehicle = peer::ObjectField(Career(), links::Career_currentVehicle.name);
  if (vehicle) {
    // The ramp cars are named by their index; any other car has no home on the ramp.
    const std::string& name = vehicle->name;
    int k = -1;
    auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), k);
    // The whole name must be a number: "3" gives 3, while "3b" stops before the end and "Car" does
    // not parse. A negative number parses but is refused, and the index must fit both the cars and
    // their positions.
    if (err == std::errc() && end == name.data() + name.size() && k >= 0 &&
        static_cast<size_t>(k) < MegaRampCars.size() &&
        static_cast<size_t>(k) < MegaRampCarPositions.size()) {
      name1 = k;
      // The car is fetched from the list by index, not taken from the career's reference.
      GameObject* car = MegaRampCars[k].get();
      const Ref<GameObject>& home = MegaRampCarPositions[k];
      if (car && home) {
        car->transform().SetPositionAndRotation(home->transform().position(),
                                                home->transform().rotation());
      }
    }
  }
  if (GameControl* control = Control()) Show(control->getInVehicle, false);
}

void MobileManager::oNclickHome() {
  if (isOnRamp) {
    // LeaveRamp moves the hero to the same city spot as the other branch, and hides the ramp and
    // its cars too.
    LeaveRamp();
  } else {
    PlaceAt(Hero(), PlayerEnvSpawnPosition);
  }
  CloseParent();
}
