#pragma once
// The +100 coin video bonus and the coin credit behind it, shared by every screen that
// offers it (main menu, mode and level screens, result dialogs, career, missions, hero shop).
// Screens differ only in which of their parts take part; a screen passes what it has.
//
//   void dailyRewardAddCoins(int c) { coin_bonus::Credit(c, {CoinText}); }
//   void dailyRewardVideo() { coin_bonus::VideoBonus({CoinText}); }
#include <utility>

#include "platform/engine/engine.h"

class Text;
class AudioSource;

namespace coin_bonus {

inline constexpr int kVideoBonusCoins = 100;

struct Parts {
  Ref<Text> coinText;          // the screen's coin read-out: shows the new balance
  Ref<Text> rewardText;        // main menu only: shows the amount credited
  int* lastCredit = nullptr;   // main menu only: remembers the amount (dailyRewardCoins)
  Ref<GameObject> awardPanel;  // main menu only: the video bonus shows the reward panel
  Ref<AudioSource> click;      // main menu only: the video bonus button clicks first

  Parts() = default;
  // What most screens have: just their coin read-out ({CoinText}).
  Parts(Ref<Text> coinText) : coinText(std::move(coinText)) {}
};

// dailyRewardAddCoins(c): Coins += c, the coin text shows the new balance and
// MainMenu_Script.coinsMainMenu follows the store. Returns the new balance.
int Credit(int coins, const Parts& parts = {});
// dailyRewardVideo(): the click (when given), Credit(100), then the award panel (when given).
void VideoBonus(const Parts& parts = {});

}  // namespace coin_bonus
