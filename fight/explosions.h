#pragma once
// Small blast components: ExplosionRadius ends whatever stands within its radius after a
// delay; dummyExplosion bursts a prop into flying pieces; COLIDING_SCRIPT1 clears the
// "Hitter" objects that enter its trigger.
#include "platform/engine/engine.h"

class ExplosionRadius : public Behaviour {
 public:
  // ---- Scene data ----
  Vector3 CenterOffset;
  float ExplosionDelay = 0;
  float Radius = 3;
  int DetectLayer = ~0;  // layer mask

  static void Bind(MethodTable<ExplosionRadius>& m);
  void Start() override { Invoke("Exlode", ExplosionDelay); }
  void Exlode();
};

class dummyExplosion : public Behaviour {
 public:
  static void Bind(MethodTable<dummyExplosion>&) {}
  void Start() override;
};

class COLIDING_SCRIPT1 : public Behaviour {
 public:
  static void Bind(MethodTable<COLIDING_SCRIPT1>&) {}
  void OnTriggerEnter(Collider& other) override;
};
