// Script bindings of IEnumeratorUtil and its Tick record.
#include "platform/script/bind.h"
#include "src/script_host/ienumerator_util.h"

namespace {

const script::Registration kIEnumeratorUtil([] {
  using script::Class;
  using Tick = IEnumeratorUtil::Tick;

  // Generator is overloaded in C++, so each form gets a lambda whose parameter types select the
  // overload: one function for the Tick form, two for the next and isDone form.
  Class<IEnumeratorUtil>("IEnumeratorUtil")
      .StaticMethod(
          "Generator",
          [](IEnumeratorUtil::NextTick next) { return IEnumeratorUtil::Generator(std::move(next)); },
          [](IEnumeratorUtil::Next next, IEnumeratorUtil::IsDone isDone) {
            return IEnumeratorUtil::Generator(std::move(next), std::move(isDone));
          })
      .StaticMethod("UsingTick", &IEnumeratorUtil::UsingTick);

  // Scripts read the raw produced value through Current, not the wait instruction that the C++
  // Current() derives from it. Dispose does nothing, and Reset raises the logic_error.
  Class<ScriptRoutine>("IEnumeratorUtil.Routine")
      .Base<engine::Routine>()
      .Property("Current", [](const ScriptRoutine& r) { return r.CurrentValue(); })
      .Method("Reset", [](ScriptRoutine&) { ScriptRoutine::Reset(); })
      .Method("Dispose", [](ScriptRoutine&) {});

  Class<Tick>("IEnumeratorUtil.Tick")
      .Constructor(script::New<Tick>(), script::New<Tick, script::Any, bool>())
      .Field("done", &Tick::done)
      .Field("value", &Tick::value);
});

}  // namespace
