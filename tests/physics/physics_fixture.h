/*
 * Scenes are assembled in layers: At places a named object, Box and Sphere give it a shape, Body
 * makes it move and Log makes it record. Steps then advances time, and Count looks through what
 * was recorded. Logs attached through Log share the fixture's `lines`, so one list shows the order
 * of callbacks across different objects.
 */
#pragma once
// A fresh runtime with helpers that build bodies and colliders, and a behaviour that writes
// down every contact callback it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/runtime_fixture.h"

// Each callback as "<receiver> <event> <other>", in order.
class ContactLog : public Behaviour {
 public:
  std::vector<std::string>* lines = nullptr;
  // An enter without contact points adds an impulse but no normal, so equal indices in the two
  // lists need not belong to the same collision.
  std::vector<Vector3> impulses, normals;
  void OnTriggerEnter(Collider& c) override { Add("trigger-enter", c); }
  void OnTriggerStay(Collider& c) override { Add("trigger-stay", c); }
  void OnTriggerExit(Collider& c) override { Add("trigger-exit", c); }
  void OnCollisionEnter(Collision& c) override {
    Add("collision-enter", *c.collider);
    impulses.push_back(c.impulse);
    if (c.contactCount > 0) normals.push_back(c.GetContact(0).normal);
  }
  void OnCollisionStay(Collision& c) override { Add("collision-stay", *c.collider); }
  void OnCollisionExit(Collision& c) override { Add("collision-exit", *c.collider); }

 private:
  void Add(const char* what, Collider& other) {
    // With `lines` left null no text is recorded, though impulses and normals are still collected.
    if (lines) lines->push_back(name() + " " + what + " " + other.name());
  }
};

class PhysicsTest : public RuntimeTest {
 protected:
  // Seconds per step: Steps(50) covers one second.
  static constexpr float kStep = 0.02f;
  // The runtime goes first: its last callbacks write to `lines`.
  ~PhysicsTest() override { runtime_.reset(); }

  GameObject& At(const std::string& name, Vector3 p) {
    GameObject& o = MakeObject(name);
    o.transform().SetPosition(p);
    return o;
  }
  BoxCollider& Box(const std::string& name, Vector3 p, Vector3 size, bool trigger = false) {
    auto& c = At(name, p).AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return c;
  }
  SphereCollider& Sphere(const std::string& name, Vector3 p, float radius, bool trigger = false) {
    auto& c = At(name, p).AddComponent<SphereCollider>();
    c.radius = radius;
    c.isTrigger = trigger;
    return c;
  }
  Rigidbody& Body(Collider& c, bool gravity = true) {
    auto& rb = c.gameObject().AddComponent<Rigidbody>();
    rb.useGravity = gravity;
    return rb;
  }
  ContactLog& Log(GameObject& o) {
    auto& l = o.AddComponent<ContactLog>();
    l.lines = &lines;
    return l;
  }
  // Centred at y = -0.5 and 1 thick, so the top face lies at y = 0 and a ball of radius 0.5 rests
  // with its centre at 0.5.
  BoxCollider& Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
  // Fixed steps, one per frame.
  void Steps(int n) { StepFrames(n, kStep); }
  // Compares whole lines, so receiver, event and other must all match exactly.
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& l : lines) n += l == line;
    return n;
  }

  std::vector<std::string> lines;
};
