/*
 * Runs UI listeners so that an exception in one does not stop the rest. CallPersistent looks the
 * method up by name on the target's type, picks and checks the argument, then makes the call;
 * GuardListener wraps a code listener. Both catch std::exception and hand it to Report, while
 * WiringProblem repeats the lookup and the check without calling the method.
 */
#include "platform/ui/ui_event.h"

#include <exception>

#include "platform/engine/log.h"
#include "platform/engine/runtime.h"

namespace ui_detail {
namespace {
bool IsNumber(const MethodArg& a) {
  return std::holds_alternative<int>(a) || std::holds_alternative<float>(a) ||
         std::holds_alternative<bool>(a);
}
// Whether a value can go to a parameter of the given kind (numbers convert among themselves).
bool Fits(ArgKind kind, const MethodArg& a) {
  if (std::holds_alternative<std::monostate>(a)) return true;  // the parameter's default
  if (kind == ArgKind::String) return std::holds_alternative<std::string>(a);
  return IsNumber(a);
}
std::string Describe(const Component& c, const std::string& method) {
  return c.type().name + "." + method + " on '" + c.gameObject().name + "'";
}
// Goes to the current runtime if there is one, else to the log, so a failure outside a runtime
// still leaves a message.
void Report(const std::string& what, const char* message) {
  if (Runtime* rt = Runtime::Current())
    rt->ReportGameError(what.c_str(), message);
  else
    Debug::LogError(what + ": " + message);
}
}  // namespace

void CallPersistent(const PersistentCall& call, const MethodArg& eventValue) {
  Component* target = call.target.get();
  if (!target) return;  // the target was destroyed: nothing to call
  const MethodInfo* m = target->type().FindMethod(call.method);
  if (!m) {
    Debug::LogError("UI listener: no method " + Describe(*target, call.method));
    return;
  }
  MethodArg arg;
  if (m->kind != ArgKind::None) {
    // A constant from the scene data wins over the event's value. If both are empty, Fits accepts
    // that and the method receives an empty argument.
    arg = std::holds_alternative<std::monostate>(call.arg) ? eventValue : call.arg;
    if (!Fits(m->kind, arg)) {
      Debug::LogError("UI listener: wrong argument type for " + Describe(*target, call.method));
      return;
    }
  }
  try {
    m->call(*target, arg);
  } catch (const std::exception& e) {
    Report(target->type().name + "." + call.method, e.what());
  }
}

std::string WiringProblem(const PersistentCall& call) {
  Component* target = call.target.get();
  if (!target) return "";  // a target already gone is skipped when the event runs, too
  const MethodInfo* m = target->type().FindMethod(call.method);
  if (!m) return "calls " + Describe(*target, call.method) + ", which is not bound";
  // An empty constant passes here, because the event's value is known only when it fires;
  // CallPersistent checks it then.
  if (m->kind != ArgKind::None && !Fits(m->kind, call.arg))
    return "calls " + Describe(*target, call.method) + " with an argument of the wrong kind";
  return "";
}

void GuardListener(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Report("UI listener", e.what());
  }
}
}  // namespace ui_detail
