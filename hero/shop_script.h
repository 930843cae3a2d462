#pragma once
// The shop panel: 100 coins for watching an advert.
#include "platform/engine/engine.h"

class ShopScript : public Behaviour {
 public:
  static inline RunStatic<Ref<ShopScript>> instance{"ShopScript.instance"};

  // Scene data.
  Ref<GameObject> CongratsPanel;

  static void Bind(MethodTable<ShopScript>& m);

  void Start() override;

  // The bonus does not depend on the advert being shown.
  void WatchAdCoins();
  void AddCoins(int c);
  void loadLevel();
};
