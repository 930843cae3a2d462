/*
 * Offers one random skin or mask on a preview hero and hands it over when claimed. Each enable
 * runs DrawOffer, which leaves the pick in randomReward and randomIndex; either claim method
 * passes its own panel's button names to Claim, which swaps the buttons and calls Grant. Grant
 * reads the same two fields, so a redraw before the claim changes what is given.
 */
#include "hero/reward_superhero.h"

#include "hero/hero_look.h"
#include "hero/selection_controller.h"
#include "platform/ui/ui.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

void rewardSuperhero::Bind(MethodTable<rewardSuperhero>& m) {
  m.Add("giveReward", &rewardSuperhero::giveReward);
  m.Add("BEUgiveReward", &rewardSuperhero::BEUgiveReward);
  m.Add("DrawOffer", &rewardSuperhero::DrawOffer);
  m.Field("PlayerTextures", &rewardSuperhero::PlayerTextures);
  m.Field("masks", &rewardSuperhero::masks);
  m.Field("skinImage", &rewardSuperhero::skinImage);
  m.Field("masksImage", &rewardSuperhero::masksImage);
  m.Field("rewardTitle", &rewardSuperhero::rewardTitle);
  m.Field("randomReward", &rewardSuperhero::randomReward);
  m.Field("randomIndex", &rewardSuperhero::randomIndex);
}

void rewardSuperhero::Awake() { instance = Ref(this); }

void rewardSuperhero::OnEnable() { DrawOffer(); }

void rewardSuperhero::DrawOffer() {
  // Index -1 matches no entry, so the icons of the previous offer are all hidden.
  hero_look::ShowOnly(skinImage, -1);
  hero_look::ShowOnly(masksImage, -1);
  // The preview wears only the offered mask.
  hero_look::ShowOnly(masks, -1);
  // The integer range excludes its upper end, so this gives 0 for a skin or 1 for a mask.
  randomReward = Random::Range(0, 2);
  if (randomReward == kSkin) {
    // The range is kept at least one wide; an empty list yields index 0, which the size check then
    // turns away.
    randomIndex = Random::Range(0, std::max<int>(1, static_cast<int>(PlayerTextures.size())));
    if (randomIndex < static_cast<int>(PlayerTextures.size()))
      hero_look::PutTexture(PlayerMat, PlayerTextures[randomIndex]);
    hero_look::Show(skinImage, randomIndex, true);
    if (rewardTitle) rewardTitle->text = "SKIN";
  } else {
    randomIndex = Random::Range(0, std::max<int>(1, static_cast<int>(masks.size())));
    // One index serves both lists, so masks and masksImage must keep the same order.
    hero_look::Show(masks, randomIndex, true);
    hero_look::Show(masksImage, randomIndex, true);
    if (rewardTitle) rewardTitle->text = "MASK";
  }
}

void rewardSuperhero::giveReward() {
  Claim(links::CareerGamePlayManager, links::Career_successBtns, links::Career_rewardBtns);
}

void rewardSuperhero::BEUgiveReward() {
  Claim(links::BEU_PanelsManager, links::BEU_successBtns, links::BEU_rewardBtns);
}

void rewardSuperhero::Claim(const links::Controller& controller, const links::Member& success,
                            const links::Member& reward) {
  // The career and fight panels live in their own folders; reached by the names they publish.
  Component* panel = peer::FindController(controller);
  if (auto b = peer::ObjectField(panel, success.name)) b->SetActive(true);
  if (auto b = peer::ObjectField(panel, reward.name)) b->SetActive(false);
  Grant();
}

void rewardSuperhero::Grant() {
  if (randomReward == kSkin) {
    profile::OwnCosmetic(keys::prefix::Players, randomIndex);
    // PlayerLook reads this index when the fight hero starts, so claiming skin 3 here requests
    // skin 3 there.
    SelectionController::checkPlayerSkinCost = randomIndex;
  } else {
    profile::OwnCosmetic(keys::prefix::PlayersGlasses, randomIndex);
    SelectionController::checkPlayerGlassesCost = randomIndex;
  }
}
