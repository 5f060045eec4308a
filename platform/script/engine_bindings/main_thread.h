#pragma once
// Scene state belongs to the engine's main thread: a class bound through
// MainThreadClass refuses every member called from any other thread (a
// worker's script included) with "<Class>.<member> can only be called from
// the main thread", before it reads an argument or touches the engine. The
// members named in `anywhere` are safe from any thread and stay callable.

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/script/bind.h"

namespace engine_bindings {

inline constexpr const char* kMainThreadOnly = " can only be called from the main thread";

template <class T>
script::Class<T> MainThreadClass(std::string path, std::vector<std::string> anywhere = {}) {
  script::Class<T> cls(std::move(path));
  cls.OnlyWhere(&engine::Engine::OnMainThread, kMainThreadOnly, std::move(anywhere));
  return cls;
}

}  // namespace engine_bindings
