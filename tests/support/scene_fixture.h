#pragma once
// A runtime test that looks into a built scene by object name, the way the scene tests of the
// menus and the career read what the player sees and tap what the player taps.
#include <stdexcept>
#include <string>

#include "platform/ui/ui.h"
#include "tests/support/runtime_fixture.h"

class SceneTest : public RuntimeTest {
 protected:
  // An object of the loaded scenes by name, active or not (fails the test when absent).
  GameObject& Obj(const std::string& name) {
    for (GameObject* o : rt().AllObjects())
      if (o->name == name) return *o;
    ADD_FAILURE() << "no object named " << name;
    throw std::runtime_error("missing object " + name);
  }
  bool Active(const std::string& name) { return Obj(name).activeInHierarchy(); }
  template <class T>
  T& Get(const std::string& name) {
    T* c = Obj(name).GetComponent<T>();
    if (!c) throw std::runtime_error(name + " lacks the component");
    return *c;
  }
  // A player's tap: only an active, interactable button responds.
  void Tap(const std::string& name) { Get<Button>(name).Click(); }
  std::string TextOf(const std::string& name) { return Get<Text>(name).text; }
};
