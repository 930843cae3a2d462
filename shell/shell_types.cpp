/*
 * Registers the shell's component classes with the engine, one RegisterType call for each, all
 * behind a single function.
 */
#include "shell/shell_types.h"

#include "shell/check_daily_reward.h"
#include "shell/game_dialog.h"
#include "shell/game_manager.h"
#include "shell/levels_manager.h"
#include "shell/load_scene.h"
#include "shell/loading_assets.h"
#include "shell/main_menu.h"
#include "shell/main_menu_script.h"
#include "shell/menu_effects.h"
#include "shell/mission_selection.h"
#include "shell/scene_loader.h"
#include "shell/selection_script.h"
#include "shell/setting_panel.h"
#include "shell/splash_loader.h"
#include "shell/start_image_controller.h"
#include "shell/start_load_new.h"

// Each class is named here at compile time and nothing is discovered automatically, so a new shell
// component needs both its header above and its own line below. Some headers supply several
// classes, which is why there are more registrations than includes.
void RegisterShellTypes() {
  RegisterType<Check_Daily_Reward>();
  RegisterType<Game_Dialog>();
  RegisterType<Game_Manager>();
  RegisterType<LevelsManager>();
  RegisterType<Load_Scene>();
  RegisterType<LoadingAssets>();
  RegisterType<Main_Menu>();
  RegisterType<MainMenu_Script>();
  RegisterType<ButtonScaler>();
  RegisterType<ScaleBtnEffect>();
  RegisterType<OutlineSequence>();
  RegisterType<GlassAnima>();
  RegisterType<UIFader>();
  RegisterType<Mission_Selection>();
  RegisterType<BEU_Mission_Selection>();
  RegisterType<Ring_Mission_Selection>();
  RegisterType<SceneLoader>();
  RegisterType<selectionScript>();
  RegisterType<SettingPanel>();
  RegisterType<SplashLoader>();
  RegisterType<StartImagecontroller>();
  RegisterType<StartLoad_New>();
}
