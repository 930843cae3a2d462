#pragma once
// UI events: code listeners plus persistent listeners as scene data stores them (target
// component, method name, constant argument), called through the target's method table.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/type_info.h"

struct PersistentCall {
  Ref<Component> target;
  std::string method;
  MethodArg arg;  // empty: the method gets the event's own value (when it takes one)
};

namespace ui_detail {
// Calls one persistent listener. A destroyed target is skipped; an unknown method or an
// argument of the wrong kind is a logged error; an exception in the method is logged.
void CallPersistent(const PersistentCall& call, const MethodArg& eventValue);
// What is wrong with a persistent listener's wiring ("" when it will call what it names): a
// method its target does not publish, or a constant argument of the wrong kind.
std::string WiringProblem(const PersistentCall& call);
// Runs a code listener, logging what it throws so the other listeners still run.
void GuardListener(const std::function<void()>& f);

template <class A>
MethodArg ToArg(const A& a) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int> || std::is_same_v<D, float> || std::is_same_v<D, bool> ||
                std::is_same_v<D, std::string>)
    return MethodArg{a};
  else
    return MethodArg{};  // values a method table cannot carry are not passed on
}
}  // namespace ui_detail

// An event with no argument or one. Listeners run in the order added: persistent ones
// first (scene data), then code listeners, as the engine's events do.
template <class... A>
class UiEvent {
  static_assert(sizeof...(A) <= 1, "UI events carry at most one value");

 public:
  using Listener = std::function<void(A...)>;

  void AddListener(Listener f) {
    if (f) listeners_.push_back(std::move(f));
  }
  // Drops the code listeners; persistent ones belong to the scene data and stay.
  void RemoveAllListeners() { listeners_.clear(); }
  void AddPersistentListener(Ref<Component> target, std::string method, MethodArg arg = {}) {
    persistent_.push_back(PersistentCall{std::move(target), std::move(method), std::move(arg)});
  }
  void RemovePersistentListeners() { persistent_.clear(); }

  int listenerCount() const { return static_cast<int>(listeners_.size() + persistent_.size()); }
  int persistentCount() const { return static_cast<int>(persistent_.size()); }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }

  void Invoke(A... a) {
    MethodArg value;
    if constexpr (sizeof...(A) == 1) value = ui_detail::ToArg(a...);
    // Listeners may add or remove listeners: run the ones present now, from copies.
    const size_t np = persistent_.size();
    for (size_t i = 0; i < np && i < persistent_.size(); ++i) {
      PersistentCall call = persistent_[i];
      ui_detail::CallPersistent(call, value);
    }
    const size_t nl = listeners_.size();
    for (size_t i = 0; i < nl && i < listeners_.size(); ++i) {
      Listener f = listeners_[i];
      ui_detail::GuardListener([&] { f(a...); });
    }
  }

 private:
  std::vector<PersistentCall> persistent_;
  std::vector<Listener> listeners_;
};
