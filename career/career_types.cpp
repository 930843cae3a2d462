/*
 * Registers the career's component classes with the engine in a single call, one line for each
 * class, so this list is what grows when a component is added.
 */
#include "career/career_types.h"

#include "career/career_game_play_manager.h"
#include "career/cash_reward_panels.h"
#include "career/commercial_ad_delay.h"
#include "career/custam_attacks.h"
#include "career/mission_objects.h"
#include "career/cut_scenes.h"
#include "career/game_controller.h"
#include "career/player_handler.h"
#include "career/statement.h"

// Each line names its class as a template argument, so the header declaring that class has to be
// among the includes above. Classes that share a header, such as the several cut scenes, still
// need a line each, because registering one does nothing for its neighbours.
void RegisterCareerTypes() {
  RegisterType<CareerGamePlayManager>();
  RegisterType<Game_Controller>();
  RegisterType<Player_Handler>();
  RegisterType<Statement>();
  RegisterType<CareerGM_Statement>();
  RegisterType<CareerGM_Cut_Scene>();
  RegisterType<CareerGamePlayCutScene1>();
  RegisterType<HospitalScene>();
  RegisterType<CutScene1>();
  RegisterType<OldHospitalCutScene>();
  RegisterType<Cut_Scenes>();
  RegisterType<commercialAdDelay>();
  RegisterType<panelDelay>();
  RegisterType<ad_banner_switch>();
  RegisterType<Custam_Attacks>();
  RegisterType<FloatingPoint>();
  RegisterType<FloatingText>();
  RegisterType<GiveRewardvideoAd>();
  RegisterType<SpawnMoney>();
  RegisterType<Checkpoint>();
  RegisterType<CheckpointController>();
  RegisterType<LookAtTargetController>();
  RegisterType<PointOnWorldf>();
  RegisterType<targetSwitching>();
  RegisterType<DropItemTimer>();
  RegisterType<RewardPickups>();
  RegisterType<Billboard>();
  RegisterType<objopener2>();
  RegisterType<SoundTrigger>();
}
