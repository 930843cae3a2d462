/*
 * Adds coins to the stored profile and copies the new balance to the main menu's static and to the
 * caller's coin text, skipping each part that is null.
 */
#include "shell/coin_bonus.h"

#include <string>

#include "platform/audio/audio.h"
#include "platform/ui/ui.h"
#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"

namespace coin_bonus {

int Credit(int coins, const Parts& parts) {
  // These two parts take the amount added; coinText takes the balance after it.
  if (parts.lastCredit) *parts.lastCredit = coins;
  if (parts.rewardText) parts.rewardText->text = std::to_string(coins);
  int balance = profile::AddCoins(coins);
  if (parts.coinText) parts.coinText->text = std::to_string(balance);
  MainMenu_Script::coinsMainMenu = balance;
  return balance;
}

void VideoBonus(const Parts& parts) {
  if (parts.click) parts.click->Play();
  Credit(kVideoBonusCoins, parts);
  if (parts.awardPanel) parts.awardPanel->SetActive(true);
}

}  // namespace coin_bonus
