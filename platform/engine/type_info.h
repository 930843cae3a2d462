#pragma once
// Every component type publishes, once, its name, its callable methods and its fields.
// Buttons, delayed calls, animation events and scripts call methods by name; the runner and
// the window's inspector read and set fields by name.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

class Component;
class Routine;

using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };

struct MethodInfo {
  ArgKind kind = ArgKind::None;
  std::function<void(Component&, const MethodArg&)> call;
};

// A field's current value, as the runner and the inspector see it.
struct FieldValue {
  enum class Kind { None, Int, Float, Bool, String, Vector3, Color, Object, List };
  Kind kind = Kind::None;
  long long i = 0;
  double f = 0;
  bool b = false;
  std::string s;
  Vector3 v;
  Color c;
  Object* object = nullptr;  // a Ref's target (nullptr when empty)
  bool isRef = false;
  std::vector<FieldValue> list;
};

struct FieldInfo {
  std::string name;
  std::function<FieldValue(Component&)> get;
  // Sets the field from script text; empty string on success, else the reason.
  std::function<std::string(Component&, const std::string&)> set;
  // Sets element i of a list field the same way; empty on success, else the reason.
  std::function<std::string(Component&, size_t, const std::string&)> setElement;
};

// One address per C++ type, to tell types apart without RTTI on the hot path.
template <class T>
const void* TypeKey() {
  static const char key = 0;
  return &key;
}

// A small number per type that lookups ask about (the T of GetComponent<T>), handed out in
// the order they are first asked: the slot where each component type remembers whether it
// is one.
int NextLookupSlot();
template <class T>
int LookupSlot() {
  static const int slot = NextLookupSlot();
  return slot;
}

struct TypeInfo {
  std::string name;
  std::unordered_map<std::string, MethodInfo> methods;
  std::vector<FieldInfo> fields;
  const void* key = nullptr;  // TypeKey of the concrete type
  // Registered by its folder before any instance exists (see RegisterType).
  mutable std::atomic<bool> declared{false};

  // Whether this type derives from the type in lookup slot `slot`: 1 yes, 0 no, -1 not learnt
  // yet. Learnt once per pair by whoever holds an instance (see ComponentAs), then read with
  // no lock: every thread that learns a pair learns the same answer, so a plain store will do.
  int KnownBase(int slot) const {
    if (slot >= kBaseSlots) return -1;  // past the table: such a lookup just keeps casting
    const unsigned char v = bases_[slot].load(std::memory_order_relaxed);
    return v == kUnknown ? -1 : v == kYes ? 1 : 0;
  }
  void LearnBase(int slot, bool yes) const {
    if (slot < kBaseSlots) bases_[slot].store(yes ? kYes : kNo, std::memory_order_relaxed);
  }

  const MethodInfo* FindMethod(const std::string& method) const {
    auto it = methods.find(method);
    return it == methods.end() ? nullptr : &it->second;
  }
  const FieldInfo* FindField(const std::string& field) const {
    for (auto& f : fields)
      if (f.name == field) return &f;
    return nullptr;
  }

 private:
  // More than the game's lookups ask about (about a hundred types).
  static constexpr int kBaseSlots = 512;
  static constexpr unsigned char kUnknown = 0, kNo = 1, kYes = 2;
  mutable std::atomic<unsigned char> bases_[kBaseSlots] = {};
};

// Type name without namespaces or template arguments ("DoorBell").
std::string ShortTypeName(const std::type_info& info);

// Every type seen so far, by name.
class TypeRegistry {
 public:
  static void Register(const TypeInfo* info);
  static const TypeInfo* Find(const std::string& name);
  static std::vector<const TypeInfo*> All();
};

namespace field_detail {
FieldValue ToValue(int v);
FieldValue ToValue(long long v);
FieldValue ToValue(float v);
FieldValue ToValue(double v);
FieldValue ToValue(bool v);
FieldValue ToValue(const std::string& v);
FieldValue ToValue(const Vector3& v);
FieldValue ToValue(const Vector2& v);  // as a Vector3 with z = 0
FieldValue ToValue(const Color& v);
FieldValue ObjectValue(Object* o);
std::string FromText(const std::string& t, int& v);
std::string FromText(const std::string& t, long long& v);
std::string FromText(const std::string& t, float& v);
std::string FromText(const std::string& t, double& v);
std::string FromText(const std::string& t, bool& v);
std::string FromText(const std::string& t, std::string& v);
std::string FromText(const std::string& t, Vector3& v);
std::string FromText(const std::string& t, Vector2& v);

template <class M>
FieldValue AnyToValue(const M& m) {
  if constexpr (std::is_enum_v<M>) {
    return ToValue(static_cast<int>(m));
  } else if constexpr (requires { m.get(); m.block(); }) {
    return ObjectValue(m.get());
  } else if constexpr (requires { m.begin(); m.end(); m.size(); } &&
                       !std::is_same_v<M, std::string>) {
    FieldValue out;
    out.kind = FieldValue::Kind::List;
    for (const auto& e : m) out.list.push_back(AnyToValue(e));
    return out;
  } else if constexpr (requires { ToValue(m); }) {
    return ToValue(m);
  } else {
    return FieldValue{};
  }
}

template <class M>
std::string AnyFromText(const std::string& t, M& m) {
  if constexpr (std::is_enum_v<M>) {
    int i = 0;
    std::string err = FromText(t, i);
    if (err.empty()) m = static_cast<M>(i);
    return err;
  } else if constexpr (requires { FromText(t, m); }) {
    return FromText(t, m);
  } else {
    return "this field cannot be set from a script";
  }
}

template <class M>
std::string AnyElementFromText(const std::string& t, M& m, size_t i) {
  if constexpr (requires { m.begin(); m.end(); m.size(); m[i]; } &&
                !std::is_same_v<M, std::string>) {
    if (i >= m.size()) return "it has " + std::to_string(m.size()) + " elements";
    if constexpr (std::is_same_v<M, std::vector<bool>>) {
      bool b = false;  // vector<bool> hands out proxies, not bool&
      std::string err = FromText(t, b);
      if (err.empty()) m[i] = b;
      return err;
    } else {
      return AnyFromText(t, m[i]);
    }
  } else {
    return "it is not a list";
  }
}

template <class A>
ArgKind KindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else static_assert(sizeof(A) == 0, "bound methods take no argument or one int, float, bool or string");
}

template <class A>
std::decay_t<A> ArgAs(const MethodArg& arg) {
  using D = std::decay_t<A>;
  if (const D* p = std::get_if<D>(&arg)) return *p;
  // Loose conversions between numbers, as scene data and scripts hand them over.
  if constexpr (std::is_arithmetic_v<D>) {
    if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
    if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
    if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b);
  }
  return D{};
}
}  // namespace field_detail

void StartRoutineOn(Component& c, Routine routine);

template <class T>
class MethodTable {
 public:
  explicit MethodTable(TypeInfo& info) : info_(info) {}

  template <class R, class C>
  void Add(const std::string& name, R (C::*fn)()) {
    info_.methods[name] = MethodInfo{ArgKind::None, [fn](Component& c, const MethodArg&) {
                                       Call(static_cast<T&>(c), fn);
                                     }};
  }
  template <class R, class C, class A>
  void Add(const std::string& name, R (C::*fn)(A)) {
    info_.methods[name] = MethodInfo{field_detail::KindOf<A>(), [fn](Component& c, const MethodArg& a) {
                                       Call(static_cast<T&>(c), fn, field_detail::ArgAs<A>(a));
                                     }};
  }
  template <class M, class C>
  void Field(const std::string& name, M C::*member) {
    info_.fields.push_back(FieldInfo{
        name,
        [member](Component& c) { return field_detail::AnyToValue(static_cast<T&>(c).*member); },
        [member](Component& c, const std::string& t) {
          return field_detail::AnyFromText(t, static_cast<T&>(c).*member);
        },
        [member](Component& c, size_t i, const std::string& t) {
          return field_detail::AnyElementFromText(t, static_cast<T&>(c).*member, i);
        }});
  }
  // Brings in the methods and fields a base component publishes.
  template <class B>
  void Inherit() {
    MethodTable<B> base(info_);
    B::Bind(base);
  }

 private:
  template <class R, class C, class... A>
  static void Call(T& self, R (C::*fn)(A...), std::decay_t<A>... a) {
    if constexpr (std::is_same_v<R, Routine>)
      StartRoutineOn(self, (self.*fn)(a...));
    else
      (self.*fn)(a...);
  }
  TypeInfo& info_;
};

// The TypeInfo of T, built on first use from T::Bind when T has one.
template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo* info = [] {
    auto* ti = new TypeInfo;  // lives for the process, like the type itself
    ti->name = ShortTypeName(typeid(T));
    ti->key = TypeKey<T>();
    if constexpr (requires(MethodTable<T>& m) { T::Bind(m); }) {
      MethodTable<T> table(*ti);
      T::Bind(table);
    }
    TypeRegistry::Register(ti);
    return ti;
  }();
  return *info;
}

// Registers T by its folder, up front, so scripts and the inspector know its name, methods
// and fields before the first instance exists. Each folder has one function that calls this
// for every component type it defines; the host calls those functions at start-up.
template <class T>
void RegisterType() {
  TypeOf<T>().declared.store(true, std::memory_order_relaxed);
}
