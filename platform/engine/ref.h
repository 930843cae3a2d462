#pragma once
// Weak handles to scene objects: a Ref tests false and yields nullptr once its target is
// destroyed, so a field never dangles.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

class Object;

// Shared by an object and every Ref to it; the object clears it when it is destroyed.
struct AliveBlock {
  Object* ptr = nullptr;
};

// Thrown when game code follows a Ref that is empty; the frame loop logs it and goes on.
class NullReferenceError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Base of everything that can be destroyed: game objects and components.
class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();
  uint64_t GetInstanceID() const { return id_; }
  const std::shared_ptr<AliveBlock>& aliveBlock() const { return alive_; }
  // True once destroyed, or once Destroy has been asked for and the frame has ended.
  bool destroyed() const { return alive_->ptr == nullptr; }

 protected:
  void MarkDestroyed() { alive_->ptr = nullptr; }
  friend class Runtime;

 private:
  std::shared_ptr<AliveBlock> alive_;
  uint64_t id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : block_(p ? p->aliveBlock() : nullptr) {}
  Ref(T& p) : block_(p.aliveBlock()) {}
  template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
  Ref(const Ref<U>& other) : block_(other.block()) {}

  T* get() const {
    if (!block_ || !block_->ptr) return nullptr;
    return static_cast<T*>(block_->ptr);
  }
  T* operator->() const {
    T* p = get();
    if (!p) throw NullReferenceError("a reference to a missing object was followed");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  const std::shared_ptr<AliveBlock>& block() const { return block_; }
  void reset() { block_.reset(); }

 private:
  std::shared_ptr<AliveBlock> block_;
};

// Dynamic cast of a Ref to a derived type (empty when the target is of another type).
template <class To, class From>
Ref<To> RefCast(const Ref<From>& r) {
  return Ref<To>(dynamic_cast<To*>(r.get()));
}
