#pragma once
// Every component type publishes, once, its name, its callable methods and its fields.
// Buttons, delayed calls, animation events and scripts call methods by name; the runner and
// the window's inspector read and set fields by name.
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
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

// What a tunable number measures, as the inspector and the level loader spell it.
enum class Unit {
  None,
  Metres,
  MetresPerSecond,
  MetresPerSecondSquared,
  KilometresPerHour,
  Seconds,
  Degrees,
  DegreesPerSecond,
  Kilograms,
  Newtons,
  NewtonMetres,
  PerSecond,  // a rate: how many times, or how much of a whole, each second
  Ratio,      // a fraction of a whole, 0..1
  Factor,     // a multiplier (1 leaves things as they are)
  Count,
  Coins,
  HitPoints,
  Decibels,
};
// "m/s", "deg", "kg" ... (empty for None).
const char* UnitSymbol(Unit unit);

// A field a designer tunes: what it measures and the values it may hold, both ends inclusive.
// Scripts, the level loader and the inspector refuse a value outside; the code may still
// move the field anywhere it likes at run time.
struct Tuning {
  Unit unit = Unit::None;
  double min = 0;
  double max = 0;
  bool whole = false;  // filled in at binding: the field holds whole numbers

  bool Admits(double v) const {  // NaN never is
    return v >= min && v <= max && (!whole || v == static_cast<double>(static_cast<long long>(v)));
  }
  // "0 to 50 m/s".
  std::string RangeText() const;
  // Empty when `v` is admitted, else "80 is outside 0 to 50 m/s".
  std::string Check(double v) const;
};

// Tells bound fields apart by the member they bind, so code can ask for a field's
// declaration by `&Type::member` rather than by its name as text.
struct FieldKey {
  const void* owner = nullptr;  // TypeKey of the class the member belongs to
  unsigned char bytes[16] = {};
  bool operator==(const FieldKey& o) const {
    return owner == o.owner && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
  }
};

struct FieldInfo {
  std::string name;
  std::function<FieldValue(Component&)> get;
  // Sets the field from script text; empty string on success, else the reason.
  std::function<std::string(Component&, const std::string&)> set;
  // Sets element i of a list field the same way; empty on success, else the reason.
  std::function<std::string(Component&, size_t, const std::string&)> setElement;
  // Present for a tunable field: its unit and range, which `set` and `setElement` enforce.
  std::optional<Tuning> tuning;
  FieldKey key;
  std::string owner;  // the name of the type that published it ("AIBrakeZone")
};

// One address per C++ type, to tell types apart without RTTI on the hot path.
template <class T>
const void* TypeKey() {
  static const char key = 0;
  return &key;
}

// A small number per type, handed out in the order first asked, counted apart for each
// family of tables indexed by it, so every table stays as short as its own family.
template <class Family>
int NextTypeSlot() {
  static std::atomic<int> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}
template <class Family, class T>
int TypeSlot() {
  static const int slot = NextTypeSlot<Family>();
  return slot;
}

// The slot of a type that lookups ask about (the T of GetComponent<T>): where each component
// type remembers whether it is one.
struct LookupSlots {};
template <class T>
int LookupSlot() {
  return TypeSlot<LookupSlots, T>();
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

// Whether every number in `v` (a number, a vector's axes, a list's elements) is admitted.
template <class M>
std::string CheckTuned(const M& v, const Tuning& t) {
  if constexpr (std::is_arithmetic_v<M>) {
    return t.Check(static_cast<double>(v));
  } else if constexpr (std::is_same_v<M, Vector3>) {
    for (float axis : {v.x, v.y, v.z})
      if (std::string err = t.Check(axis); !err.empty()) return err;
    return "";
  } else if constexpr (std::is_same_v<M, Vector2>) {
    for (float axis : {v.x, v.y})
      if (std::string err = t.Check(axis); !err.empty()) return err;
    return "";
  } else if constexpr (requires { v.begin(); v.end(); }) {
    for (const auto& e : v)
      if (std::string err = CheckTuned(e, t); !err.empty()) return err;
    return "";
  } else {
    static_assert(sizeof(M) == 0, "only numbers, vectors and lists of numbers are tunable");
  }
}

template <class M>
constexpr bool HoldsWholeNumbers() {
  if constexpr (requires(const M& m) { m.begin(); *m.begin(); })
    return HoldsWholeNumbers<std::decay_t<decltype(*std::declval<const M&>().begin())>>();
  else
    return std::is_integral_v<M>;
}

template <class M, class C>
FieldKey KeyOf(M C::*member) {
  static_assert(sizeof(member) <= sizeof(FieldKey::bytes));
  FieldKey k;
  k.owner = TypeKey<C>();
  std::memcpy(k.bytes, &member, sizeof(member));
  return k;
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
        },
        std::nullopt, field_detail::KeyOf(member), info_.name});
  }
  // A tunable field: the same, with its unit and range. A value outside the range is
  // refused and the field keeps what it held.
  template <class M, class C>
  void Field(const std::string& name, M C::*member, Tuning tuning) {
    Field(name, member);
    FieldInfo& f = info_.fields.back();
    tuning.whole = field_detail::HoldsWholeNumbers<M>();
    f.tuning = tuning;
    f.set = [member, tuning](Component& c, const std::string& t) {
      M v = static_cast<T&>(c).*member;
      std::string err = field_detail::AnyFromText(t, v);
      if (err.empty()) err = field_detail::CheckTuned(v, tuning);
      if (err.empty()) static_cast<T&>(c).*member = std::move(v);
      return err;
    };
    f.setElement = [member, tuning](Component& c, size_t i, const std::string& t) {
      M v = static_cast<T&>(c).*member;
      std::string err = field_detail::AnyElementFromText(t, v, i);
      if (err.empty()) err = field_detail::CheckTuned(v, tuning);
      if (err.empty()) static_cast<T&>(c).*member = std::move(v);
      return err;
    };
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

// The declaration of the field bound to `member` (`BoundField(&AIBrakeZone::targetSpeed)`),
// for code that reads the same numbers as the field: the level loader checks them against
// its range. A member that was never bound is a programming error.
template <class M, class C>
const FieldInfo& BoundField(M C::*member) {
  const FieldKey key = field_detail::KeyOf(member);
  for (const FieldInfo& f : TypeOf<C>().fields)
    if (f.key == key) return f;
  throw std::logic_error(TypeOf<C>().name + " binds no such field");
}

// Registers T by its folder, up front, so scripts and the inspector know its name, methods
// and fields before the first instance exists. Each folder has one function that calls this
// for every component type it defines; the host calls those functions at start-up.
template <class T>
void RegisterType() {
  TypeOf<T>().declared.store(true, std::memory_order_relaxed);
}
