/*
 * Keeps a single menu manager across scenes, switches menus by name and puts the portrait of an
 * enemy whose health changed on the HUD. Awake settles which copy stays, and the health
 * subscription lasts from OnEnable to OnDisable.
 */
#include "platform/kits/combat/ui_manager.h"

#include "platform/kits/combat/enemy_ai.h"
#include "platform/kits/combat/health_system.h"

void UIManager::Bind(MethodTable<UIManager>& m) {
  // The cast picks the one-argument overload, so a call through the table also hides the other
  // menus.
  m.Add("ShowMenu", static_cast<void (UIManager::*)(const std::string&)>(&UIManager::ShowMenu));
  m.Add("CloseAllMenus", &UIManager::CloseAllMenus);
  m.Add("CloseMenu", &UIManager::CloseMenu);
  m.Field("enemyName", &UIManager::enemyName);
  m.Field("enemyPortrait", &UIManager::enemyPortrait);
  m.Field("enemyPortraits", &UIManager::enemyPortraits);
  m.Field("playerHealthBar", &UIManager::playerHealthBar);
  m.Field("enemyHealthBar", &UIManager::enemyHealthBar);
  m.Field("UI_fader", &UIManager::UI_fader);
}

void UIManager::Awake() {
  if (instance && instance.get().get() != this) {
    Destroy(&gameObject());
    return;
  }
  instance = Ref(this);
  // Only a root object can be carried over a scene load, so a manager under a parent shares its
  // parent's fate.
  if (!gameObject().transform().parent()) DontDestroyOnLoad(gameObject());
}

void UIManager::OnEnable() {
  subscription_ = HealthSystem::Subscribe(*this, [this](float, GameObject* f) { OnHealthChange(f); });
}

void UIManager::OnDisable() { HealthSystem::Unsubscribe(subscription_); }

void UIManager::OnHealthChange(GameObject* fighter) {
  // Health changes of fighters without the "Enemy" tag leave the portrait as it is, and so does an
  // enemy with no portrait of its own.
  if (!fighter || !fighter->CompareTag("Enemy") || !enemyPortrait) return;
  if (auto* enemy = fighter->GetComponent<EnemyAI>(); enemy && !enemy->portrait.empty())
    enemyPortrait->sprite = enemy->portrait;
}

void UIManager::ShowMenu(const std::string& name, bool hideOthers) {
  // Closing comes before the search, so an unknown name leaves every menu hidden.
  if (hideOthers) CloseAllMenus();
  for (auto& menu : menus)
    if (menu.name == name && menu.root) menu.root->SetActive(true);
}

void UIManager::CloseAllMenus() {
  for (auto& menu : menus)
    if (menu.root) menu.root->SetActive(false);
}

void UIManager::CloseMenu(const std::string& name) {
  for (auto& menu : menus)
    if (menu.name == name && menu.root) menu.root->SetActive(false);
}

GameObject* UIManager::MenuRoot(int i) const {
  if (i < 0 || i >= static_cast<int>(menus.size())) return nullptr;
  return menus[i].root.get();
}

// This reads the root's own switch, so a menu under an inactive parent still counts as shown.
bool UIManager::IsShown(const std::string& name) const {
  for (auto& menu : menus)
    if (menu.name == name && menu.root && menu.root->activeSelf()) return true;
  return false;
}
