/*
 * Brings a runtime to the point where a scene can be built in it. One function works on the
 * runtime it is given, installing services one after another; the sequence of its calls is itself
 * the behaviour, so moving a line changes the frame. The other takes no runtime and has each
 * folder add its own component types, so a new folder of components needs its header included and
 * its call added here.
 */
#include "scenes/game_setup.h"

#include "career/career_types.h"
#include "fight/fight_types.h"
#include "hero/hero_types.h"
#include "monetization/monetization_types.h"
#include "platform/animation/animation_types.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_types.h"
#include "platform/input/input.h"
#include "platform/input/input_types.h"
#include "platform/kits/combat/combat_kit_types.h"
#include "platform/kits/controllers/controllers_kit_types.h"
#include "platform/kits/effects/effects_kit_types.h"
#include "platform/kits/hud/hud_kit_types.h"
#include "platform/kits/sound/sound_kit_types.h"
#include "platform/kits/vehicles/vehicles_kit_types.h"
#include "platform/kits/weapons/weapons_kit_types.h"
#include "platform/kits/traffic/traffic_kit_types.h"
#include "platform/kits/waypoints/waypoints_kit_types.h"
#include "platform/level/level_types.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render.h"
#include "platform/render/render_types.h"
#include "platform/sdk/ads/ad_networks.h"
#include "platform/tween/tween.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_types.h"
#include "shell/shell_types.h"
#include "utilities/utilities_types.h"
#include "world/world_types.h"

namespace scenes {

void InstallPlatformServices(Runtime& rt) {
  InstallInput(rt);
  InstallAudio(rt);
  // The returned service is not used: asking for it here is what creates it, which gives it its
  // place after audio and before animation.
  rt.Service<AdNetworks>();
  InstallAnimation(rt);
  InstallTween(rt);
  InstallRender(rt);
  // Spatial sounds are heard from the main camera unless a listener is placed elsewhere.
  rt.Service<AudioService>().SetListenerFinder([] {
    // The camera is looked up on each call instead of being captured once, so a change of main
    // camera is followed. With no main camera the finder answers null.
    Camera* eye = Camera::main();
    return eye ? &eye->transform() : nullptr;
  });
  InstallNavigation(rt);
  InstallUi(rt);
  // Physics steps the bodies, then traffic drives on what they did, in every scene alike
  // (made on first use, their order would follow what a scene holds).
  InstallPhysics(rt);
  InstallTraffic(rt);
}

void RegisterComponentTypes() {
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterInputTypes();
  RegisterAnimationTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterNavigationTypes();
  RegisterLevelTypes();
  RegisterCombatKitTypes();
  RegisterControllersKitTypes();
  RegisterHudKitTypes();
  RegisterEffectsKitTypes();
  RegisterVehicleKitTypes();
  RegisterWeaponsKitTypes();
  RegisterWaypointsKitTypes();
  RegisterTrafficKitTypes();
  RegisterSoundKitTypes();
  RegisterMonetizationTypes();
  RegisterShellTypes();
  RegisterHeroTypes();
  RegisterWorldTypes();
  RegisterCareerTypes();
  RegisterFightTypes();
  RegisterUtilitiesTypes();
}

}  // namespace scenes
