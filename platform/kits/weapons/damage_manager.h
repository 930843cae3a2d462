#pragma once
// Hit points of anything weapons can hurt. At zero it is dead: it shows its effect, tells
// whoever listens and, unless told to stay, leaves the world.
#include <functional>
#include <vector>

#include "platform/engine/engine.h"

class DamageManager : public Behaviour {
 public:
  // Scene data.
  int HPmax = 100;
  int HP = 100;
  PrefabRef Effect;            // made where it dies (a burst, a wreck)
  bool destroyOnDead = true;   // else it is only switched off
  float deadDelay = 0;         // seconds between death and leaving the world

  // Working state.
  bool isDead = false;
  int deaths = 0;  // how often dead() ran to the end (0 or 1)

  static void Bind(MethodTable<DamageManager>& m);

  // Loses `damage` points (never below 0); dead at 0.
  void ApplyDamage(int damage);
  // Dead at once, whatever is left; a second call does nothing.
  void dead();
  // Called once, on death; for game code that keeps score.
  void OnDead(std::function<void(DamageManager&)> listener) {
    listeners_.push_back(std::move(listener));
  }
  void SetOffObject();

 private:
  std::vector<std::function<void(DamageManager&)>> listeners_;
};
