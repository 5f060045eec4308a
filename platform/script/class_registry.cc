/*
 * Keeps one record per C++ type and the script names claimed for them, and turns these into an
 * ordered snapshot for a new environment. Registrations wait in a queue until Prepare runs them,
 * and may then call back into InfoFor, Register and the Add methods to fill the shared tables. One
 * mutex guards those tables; a second admits a single Prepare at a time.
 */
#include "platform/script/class_registry.h"

#include "platform/script/class_info.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace script::detail {

// The demangler allocates with malloc, hence std::free as the deleter. A name it cannot decode
// comes back as given.
std::string Demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

// Splits only at bracket depth 0: "Singleton<JsManager.X>.Y" gives {"Singleton<JsManager.X>",
// "Y"}. An empty path gives one empty segment.
std::vector<std::string> PathSegments(const std::string& path) {
  std::vector<std::string> out(1);
  int depth = 0;
  for (char ch : path) {
    if (ch == '<') ++depth;
    if (ch == '>') --depth;
    if (ch == '.' && depth == 0) out.emplace_back();
    else out.back() += ch;
  }
  return out;
}

// Defined here because destroying the owned records needs the complete ClassInfo, which the header
// only declares.
ClassRegistry::~ClassRegistry() = default;

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

ClassInfo& ClassRegistry::InfoFor(std::type_index type) {
  std::lock_guard lock(mu_);
  auto it = byType_.find(type);
  if (it != byType_.end()) return *it->second;
  // The id is the size before the push, so ids run 0, 1, 2 and match positions in infos_.
  infos_.push_back(std::make_unique<ClassInfo>(type, Demangle(type.name()), infos_.size()));
  ClassInfo* info = infos_.back().get();
  byType_.emplace(type, info);
  return *info;
}

void ClassRegistry::Register(ClassInfo& info, std::string path) {
  std::lock_guard lock(mu_);
  // Both checks precede the first change, so a throw leaves the record and byPath_ as they were.
  if (info.registered) throw std::logic_error("class bound twice: " + info.typeName + " as " + path);
  if (path.empty() || byPath_.count(path)) throw std::logic_error("script name taken or empty: '" + path + "'");
  info.path = std::move(path);
  info.registered = true;
  byPath_.emplace(info.path, &info);
}

void ClassRegistry::AddEnum(EnumInfo info) {
  std::lock_guard lock(mu_);
  enums_.push_back(std::move(info));
}

bool ClassRegistry::HasEnum(const std::string& path) {
  std::lock_guard lock(mu_);
  return std::any_of(enums_.begin(), enums_.end(), [&](const EnumInfo& e) { return e.path == path; });
}

void ClassRegistry::AddShape(CallbackShape shape) {
  std::lock_guard lock(mu_);
  extraShapes_.push_back(std::move(shape));
}

void ClassRegistry::AddTranslator(ErrorTranslator translator) {
  std::lock_guard lock(mu_);
  translators_.push_back(std::move(translator));
}

void AddErrorTranslator(ErrorTranslator translator) { ClassRegistry::Instance().AddTranslator(std::move(translator)); }

void ClassRegistry::Queue(std::function<void()> registration) {
  std::lock_guard lock(mu_);
  queued_.push_back(std::move(registration));
}

ClassRegistry::Snapshot ClassRegistry::Prepare() {
  std::lock_guard run(runMu_);
  for (;;) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mu_);
      // Taken under mu_ but run after its release, since a registration that calls InfoFor or
      // Register locks mu_ again. The outer loop picks up whatever a batch queues in turn.
      batch.swap(queued_);
    }
    if (batch.empty()) break;
    for (auto& registration : batch) {
      try {
        registration();
      } catch (const std::exception& e) {
        // A broken registration is a build mistake: every later environment fails with it.
        if (failed_.empty()) failed_ = std::string("a script binding registration failed: ") + e.what();
      }
    }
  }
  if (!failed_.empty()) throw std::logic_error(failed_);
  std::lock_guard lock(mu_);
  Snapshot out;
  // Owners before the classes nested in them; each path is split once, not
  // at every comparison.
  std::vector<std::pair<std::size_t, ClassInfo*>> byDepth;
  byDepth.reserve(byPath_.size());
  // Sorting by segment count puts "C" (1) before "A.B" (2); equal depths keep the map's name
  // order.
  for (auto& [path, info] : byPath_) byDepth.emplace_back(PathSegments(path).size(), info);
  std::stable_sort(byDepth.begin(), byDepth.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  out.classes.reserve(byDepth.size());
  for (const auto& [depth, info] : byDepth) out.classes.push_back(info);
  out.enums = enums_;
  std::set<std::type_index> seen;
  auto add = [&](const CallbackShape& s) {
    // The first shape of a type wins, so one from a class hides a later extra of the same type.
    if (seen.insert(s.type).second) out.shapes.push_back(s);
  };
  for (const ClassInfo* info : out.classes)
    for (const auto& s : info->shapes) add(s);
  for (const auto& s : extraShapes_) add(s);
  out.translators = translators_;
  // Counts unregistered records too, so every id in this snapshot is below it.
  out.infoCount = infos_.size();
  return out;
}

}  // namespace script::detail
