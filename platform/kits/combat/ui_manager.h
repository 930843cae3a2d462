#pragma once
// The fight's menu manager: one object named "UI" that survives scene loads and holds the
// menus by name ("HUD", "LevelComplete", "GameOver", ...), the HUD's enemy name and
// portrait, the health-bar roots and the screen fader. A second copy removes itself.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/combat/screen_fader.h"
#include "platform/ui/ui.h"


struct UIMenu {
  std::string name;
  Ref<GameObject> root;
};

class UIManager : public Behaviour {
 public:
  static inline RunStatic<Ref<UIManager>> instance{"UIManager.instance"};

  // ---- Scene data ----
  std::vector<UIMenu> menus;
  Ref<Text> enemyName;
  Ref<Image> enemyPortrait;
  std::vector<std::string> enemyPortraits;  // sprite per ring opponent
  Ref<GameObject> playerHealthBar;
  Ref<GameObject> enemyHealthBar;
  Ref<ScreenFader> UI_fader;

  static void Bind(MethodTable<UIManager>& m);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Shows the menu of that name (hiding every other one first when hideOthers).
  void ShowMenu(const std::string& name, bool hideOthers);
  void ShowMenu(const std::string& name) { ShowMenu(name, true); }
  void CloseAllMenus();
  void CloseMenu(const std::string& name);
  // The root of menu i, or nullptr.
  GameObject* MenuRoot(int i) const;
  bool IsShown(const std::string& name) const;

 private:
  // The enemy just hit is the one the HUD shows: its portrait goes up.
  void OnHealthChange(GameObject* fighter);
  int subscription_ = 0;
};
