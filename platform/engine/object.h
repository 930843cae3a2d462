#pragma once
// Scene objects: GameObject with its Transform, Component and Behaviour.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"

class GameObject;
class Runtime;
class Scene;
class Collider;
class Collision;
class Gui;
class Routine;
struct RoutineHandle;
struct Prefab;
using PrefabRef = std::shared_ptr<const Prefab>;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  // Local pose, relative to the parent. Every change goes through a setter so the world pose
  // cache and the change mark stay right.
  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q);
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  // Change mark: counts every change of this transform's world pose (its own or a parent's),
  // so a system that drives the transform can tell someone else's move from its own.
  uint64_t changeCount() const { return changeCount_; }
  // Set on every change; cleared by whoever watches it (as engines do).
  bool hasChanged = false;

  GameObject& gameObject() const { return *owner_; }
  Transform* parent() const { return parent_; }
  Transform& root();
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  void SetPositionAndRotation(Vector3 world, Quaternion worldRotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;
  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 euler, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 up = Vector3::up());
  void LookAt(const Transform& target) { LookAt(target.position()); }
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(rotation()) * world;
  }

 private:
  friend class GameObject;
  friend class Runtime;
  void Changed();  // this pose and every child's moved
  void UpdateWorld() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  uint64_t changeCount_ = 0;
  // World pose, computed on demand from the parent's.
  mutable bool worldDirty_ = true;
  mutable Vector3 worldPosition_, worldScale_ = Vector3::one();
  mutable Quaternion worldRotation_;
};

class Component : public Object {
 public:
  ~Component() override;
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const TypeInfo& type() const { return *type_; }
  Runtime& runtime() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class Behaviour;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
};

// A component with an enabled flag and the lifecycle callbacks.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() { skip_ |= kSkipFixedUpdate; }
  virtual void Update() { skip_ |= kSkipUpdate; }
  virtual void LateUpdate() { skip_ |= kSkipLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnCollisionStay(Collision&) {}
  virtual void OnCollisionExit(Collision&) {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnAnimatorIK(int) {}
  virtual void OnGUI(Gui&) { skip_ |= kSkipOnGUI; }

  // Delayed calls by method name, on game time.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking() const;
  bool IsInvoking(const std::string& method) const;

  // Routines run to their first wait at once.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  bool started() const { return started_; }

 private:
  friend class Runtime;
  friend class GameObject;
  static constexpr unsigned kSkipUpdate = 1, kSkipFixedUpdate = 2, kSkipLateUpdate = 4,
                            kSkipOnGUI = 8;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnabled_ = false;  // OnEnable ran and OnDisable has not
  bool destroyPending_ = false;
  bool ownerActive_ = true;  // mirrors the object's activeInHierarchy for the frame loop
  unsigned skip_ = 0;
  uint32_t invokeGeneration_ = 0;
  uint32_t pendingInvokes_ = 0;  // delayed calls in flight; their slots are dropped on destroy
};

class GameObject : public Object {
 public:
  GameObject(Runtime& runtime, std::string name);
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool CompareTag(const std::string& t) const { return tag == t; }
  Scene* scene() const { return scene_; }
  Runtime& runtime() const { return *runtime_; }
  // The template this object was built from (empty for objects made by scene code).
  const PrefabRef& prefab() const { return prefab_; }

  template <class T>
  T& AddComponent();
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Active objects by name / tag over the loaded scenes and the persistent set.
  static GameObject* Find(const std::string& name);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class Runtime;
  friend class Transform;
  void AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Runtime* runtime_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;
  PrefabRef prefab_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
};

// c as a T, or nullptr. The exact type is compared first; whether a type derives from T is
// learnt once per pair of types, so lookups cost no RTTI and take no lock once warm.
template <class T>
T* ComponentAs(Component* c) {
  if (!c) return nullptr;
  const TypeInfo& type = c->type();
  bool yes;
  if (type.key == TypeKey<T>()) {
    yes = true;
  } else if constexpr (std::is_final_v<T>) {
    return nullptr;
  } else {
    const int slot = LookupSlot<T>();
    int known = type.KnownBase(slot);
    if (known < 0) {
      yes = dynamic_cast<T*>(c) != nullptr;
      type.LearnBase(slot, yes);
    } else {
      yes = known == 1;
    }
  }
  if (!yes) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);  // an interface beside Component
}

template <class T>
T& GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>();
  T& ref = *c;
  AttachComponent(std::move(c), TypeOf<T>());
  return ref;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && !t->destroyed()) return t;
  return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_) {
    if (auto* t = ComponentAs<T>(c.get()); t && !t->destroyed()) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (Transform* child : transform_.children()) {
    child->gameObject().CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return owner_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

// An object template: a name and a builder that makes the tree and wires its fields.
struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
};
inline PrefabRef MakePrefab(std::string name, std::function<void(GameObject&)> build) {
  return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}
