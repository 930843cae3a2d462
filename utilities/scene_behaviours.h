#pragma once
// Tiny behaviours scene objects carry to switch themselves off, remove themselves, face the
// player or note their activation. Each acts only on the object that carries it.
#include "platform/engine/engine.h"

// Switches its object off 2.2 s (game time) after each time it is switched on.
class DisableDelay : public Behaviour {
 public:
  static constexpr float kDelay = 2.2f;

  static void Bind(MethodTable<DisableDelay>& m) { m.Add("Disable", &DisableDelay::Disable); }

  void OnEnable() override { Invoke("Disable", kDelay); }
  void Disable() { gameObject().SetActive(false); }
};

// Turns its object every frame so its forward axis points at the player.
class TextLookAtPlayer : public Behaviour {
 public:
  // Scene data: the object whose transform to face.
  Ref<GameObject> player;

  static void Bind(MethodTable<TextLookAtPlayer>& m) {
    m.Field("player", &TextLookAtPlayer::player);
  }

  void Update() override;
};

// Removes its object on its first frame.
class destroyText : public Behaviour {
 public:
  void Start() override { Destroy(&gameObject()); }
};

// On its first frame releases `obj` into the scene root (switched on, same world pose), then
// removes its own object 5 s later.
class destroy_Object : public Behaviour {
 public:
  static constexpr float kLifetime = 5.0f;

  // Scene data.
  Ref<GameObject> obj;

  static void Bind(MethodTable<destroy_Object>& m) { m.Field("obj", &destroy_Object::obj); }

  void Start() override;
};

// Writes the object's name to the log each time it is switched on.
class DebugObjectNameOnEnable : public Behaviour {
 public:
  void OnEnable() override;
};
