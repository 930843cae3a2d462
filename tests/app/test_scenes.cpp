#include "tests/app/test_scenes.h"

namespace runner_test {

void RegisterTestScenes(Runtime& rt) {
  // As a folder does: the types are known before the first instance exists.
  RegisterType<Booter>();
  RegisterType<Probe>();
  rt.buildList().Add(0, "Boot", [](Runtime& r) { r.CreateObject("Boot").AddComponent<Booter>(); });
  rt.buildList().Add(1, "Menu", [](Runtime& r) {
    GameObject& root = r.CreateObject("Root");
    auto& probe = root.AddComponent<Probe>();
    GameObject& panel = r.CreateObject("Panel", &root.transform());
    panel.SetActive(false);
    GameObject& second = r.CreateObject("Second");
    auto& other = second.AddComponent<Probe>();
    other.set_enabled(false);
    probe.panel = Ref(&panel);
    probe.other = Ref(&other);
    probe.items = {Ref(&root), Ref(&panel)};
  });
}

}  // namespace runner_test
