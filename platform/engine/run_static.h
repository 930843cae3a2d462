#pragma once
// Statics that live for one run of the app. Each carries its qualified name
// ("MainMenu_Script.coinsMainMenu"), returns to its initial value whenever a Runtime starts,
// and can be read and set by name (the runner's expect-static / set-static).
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/ref.h"

class RunStaticBase {
 public:
  explicit RunStaticBase(const char* name);
  virtual ~RunStaticBase();
  const std::string& name() const { return name_; }
  virtual void Reset() = 0;
  virtual std::string ToString() const = 0;
  // Sets from text; false (with a reason) when the text does not fit the type.
  virtual bool FromString(const std::string& text, std::string* error) = 0;

  static void ResetAll();
  static RunStaticBase* Find(const std::string& name);
  static std::vector<RunStaticBase*>& All();

 private:
  std::string name_;
};

namespace run_static_detail {
std::string Describe(int v);
std::string Describe(long long v);
std::string Describe(float v);
std::string Describe(double v);
std::string Describe(bool v);
std::string Describe(const std::string& v);
std::string DescribeObject(const Object* o);
bool Parse(const std::string& t, int& v);
bool Parse(const std::string& t, long long& v);
bool Parse(const std::string& t, float& v);
bool Parse(const std::string& t, double& v);
bool Parse(const std::string& t, bool& v);
bool Parse(const std::string& t, std::string& v);

template <class T>
std::string DescribeAny(const T& v) {
  if constexpr (std::is_enum_v<T>) {
    return Describe(static_cast<int>(v));
  } else if constexpr (requires { v.get(); v.block(); }) {
    return DescribeObject(v.get());
  } else if constexpr (requires { Describe(v); }) {
    return Describe(v);
  } else {
    return "<value>";
  }
}

template <class T>
bool ParseAny(const std::string& t, T& v, std::string* error) {
  if constexpr (std::is_enum_v<T>) {
    int i = 0;
    if (!Parse(t, i)) {
      if (error) *error = "expected an integer, got \"" + t + "\"";
      return false;
    }
    v = static_cast<T>(i);
    return true;
  } else if constexpr (requires { Parse(t, v); }) {
    if (!Parse(t, v)) {
      if (error) *error = "\"" + t + "\" is not a valid value of this type";
      return false;
    }
    return true;
  } else {
    if (error) *error = "this static cannot be set from text";
    return false;
  }
}
}  // namespace run_static_detail

template <class T>
class RunStatic : public RunStaticBase {
 public:
  RunStatic(const char* name, T initial = T{})
      : RunStaticBase(name), initial_(initial), value_(std::move(initial)) {}

  void Reset() override { value_ = initial_; }
  std::string ToString() const override { return run_static_detail::DescribeAny(value_); }
  bool FromString(const std::string& text, std::string* error) override {
    return run_static_detail::ParseAny(text, value_, error);
  }

  T& get() { return value_; }
  const T& get() const { return value_; }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  RunStatic& operator=(const T& v) {
    value_ = v;
    return *this;
  }
  // Another static's value, never its name or start value (a = b = false chains through here).
  RunStatic& operator=(const RunStatic& other) {
    value_ = other.value_;
    return *this;
  }
  template <class U>
    requires(std::is_assignable_v<T&, U &&> && !std::is_same_v<std::decay_t<U>, RunStatic>)
  RunStatic& operator=(U&& v) {
    value_ = std::forward<U>(v);
    return *this;
  }
  // Chains to the held Ref's operator-> (instance->Foo()), else points at the value.
  decltype(auto) operator->() {
    if constexpr (requires { value_.operator->(); })
      return (value_);
    else
      return &value_;
  }
  explicit operator bool() const
    requires(!std::is_arithmetic_v<T> && std::is_constructible_v<bool, const T&>)
  {
    return static_cast<bool>(value_);
  }
  RunStatic& operator++()
    requires std::is_arithmetic_v<T>
  {
    ++value_;
    return *this;
  }
  T operator++(int)
    requires std::is_arithmetic_v<T>
  {
    return value_++;
  }
  RunStatic& operator--()
    requires std::is_arithmetic_v<T>
  {
    --value_;
    return *this;
  }
  T operator--(int)
    requires std::is_arithmetic_v<T>
  {
    return value_--;
  }
  template <class U>
  RunStatic& operator+=(const U& v) {
    value_ += v;
    return *this;
  }
  template <class U>
  RunStatic& operator-=(const U& v) {
    value_ -= v;
    return *this;
  }

 private:
  T initial_;
  T value_;
};
