#pragma once
// A small build list for the runner's tests: "Boot" (0) moves to "Menu" (1) after a second.
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace runner_test {

class Booter : public Behaviour {
 public:
  static void Bind(MethodTable<Booter>& m) { m.Add("Next", &Booter::Next); }
  void Start() override {
    Debug::Log("boot started");
    Invoke("Next", 1.0f);
  }
  void Next() { SceneManager::LoadScene(1); }
};

// Something for scripts to call, read and set.
class Probe : public Behaviour {
 public:
  static inline RunStatic<int> hits{"Probe.hits", 0};
  static inline RunStatic<float> gauge{"Probe.gauge", 0.5f};

  int count = 0;
  float speed = 1.5f;
  bool armed = false;
  std::string label = "idle";
  Vector3 spot{1, 2, 3};
  Ref<GameObject> panel;
  Ref<Probe> other;
  std::vector<Ref<GameObject>> items;

  static void Bind(MethodTable<Probe>& m) {
    m.Add("Add", &Probe::Add);
    m.Add("Hit", &Probe::Hit);
    m.Add("Rename", &Probe::Rename);
    m.Add("SetSpeed", &Probe::SetSpeed);
    m.Add("Arm", &Probe::Arm);
    m.Add("Crash", &Probe::Crash);
    m.Field("count", &Probe::count);
    m.Field("speed", &Probe::speed, {Unit::MetresPerSecond, 0, 10});
    m.Field("armed", &Probe::armed);
    m.Field("label", &Probe::label);
    m.Field("spot", &Probe::spot);
    m.Field("panel", &Probe::panel);
    m.Field("other", &Probe::other);
    m.Field("items", &Probe::items);
  }
  void Add(int n) { count += n; }
  void Hit() {
    ++hits;
    Debug::Log("hit " + std::to_string(hits));
  }
  void Rename(std::string s) { label = s; }
  void SetSpeed(float s) { speed = s; }
  void Arm(bool on) { armed = on; }
  void Crash() {
    panel.reset();
    panel->SetActive(true);
  }
};

// Registers the types and fills the build list with Boot (0), Menu (1) and, when the UI
// exists, its widgets.
void RegisterTestScenes(Runtime& rt);

}  // namespace runner_test
