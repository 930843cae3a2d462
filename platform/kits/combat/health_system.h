#pragma once
// A fighter's health. Every change is announced on one event with the health fraction and
// the fighter, which the HUD's bars and the game rules listen to.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

// The health-change event's listeners: (fraction, fighter).
struct HealthEvent {
  using Listener = std::function<void(float fraction, GameObject* fighter)>;
  struct Subscription {
    int id = 0;
    Ref<Component> owner;  // the listener is dropped once its owner is gone
    Listener call;
  };
  std::vector<Subscription> subscribers;
  int nextId = 1;
};

class HealthSystem : public Behaviour {
 public:
  using Listener = HealthEvent::Listener;
  using Subscription = HealthEvent::Subscription;
  static inline RunStatic<HealthEvent> onHealthChange{"HealthSystem.onHealthChange"};

  // Scene data.
  int MaxHp = 100;
  int CurrentHp = 100;
  bool invulnerable = false;
  std::vector<std::string> PlayerNames;  // the hero's name per skin (the player's health only)

  static void Bind(MethodTable<HealthSystem>& m);

  // Returns the id to unsubscribe with.
  static int Subscribe(Component& owner, Listener call);
  static void Unsubscribe(int id);

  void SubstractHealth(int damage);
  void AddHealth(int amount);
  float HpPercentage() const { return MaxHp > 0 ? static_cast<float>(CurrentHp) / MaxHp : 0.0f; }
  bool dead() const { return CurrentHp <= 0; }
  // Announces the current fraction (the fight start fills the bars).
  void SendUpdateEvent();
};
