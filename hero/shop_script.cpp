/*
 * Pays the shop's advert bonus into the stored coins and keeps the main menu's coin count in step:
 * Start reads it from the preferences, and AddCoins replaces it with what profile::AddCoins
 * returns, so the count isn't added up separately here.
 */
#include "hero/shop_script.h"

#include "shell/main_menu_script.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

void ShopScript::Bind(MethodTable<ShopScript>& m) {
  m.Add("WatchAdCoins", &ShopScript::WatchAdCoins);
  m.Add("AddCoins", &ShopScript::AddCoins);
  m.Add("loadLevel", &ShopScript::loadLevel);
  m.Field("CongratsPanel", &ShopScript::CongratsPanel);
}

void ShopScript::Start() {
  instance = Ref(this);
  MainMenu_Script::coinsMainMenu = Prefs::GetInt(keys::Coins);
}

void ShopScript::WatchAdCoins() {
  panel_routines::InterstitialBehindPanel();
  AddCoins(100);
  if (CongratsPanel) CongratsPanel->SetActive(true);
}

void ShopScript::AddCoins(int c) { MainMenu_Script::coinsMainMenu = profile::AddCoins(c); }

void ShopScript::loadLevel() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex); }
