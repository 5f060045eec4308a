#include "platform/android/jvm.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "platform/android/host_classes.h"
#include "platform/android/local_ref.h"

#ifndef HOST_JVM_LIBRARY
#define HOST_JVM_LIBRARY "libjvm.so"
#endif

namespace android {
namespace detail {
// Binds the native methods of the host's Java classes (java_proxy.cc).
void RegisterHostNatives(JNIEnv* env);
}  // namespace detail

namespace {

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);

struct Process {
  std::mutex mutex;  // guards options and the one start attempt
  JvmOptions options;
  std::optional<std::string> failure;
  std::atomic<JavaVM*> vm{nullptr};
};

Process& TheProcess() {
  static Process process;
  return process;
}

std::string ClassPathOf(const JvmOptions& options) {
  if (!options.classPath.empty()) return options.classPath;
  if (const char* path = std::getenv("HOST_JAVA_CLASS_PATH"); path && *path) return path;
  if (const char* path = std::getenv("CLASSPATH"); path && *path) return path;
  return ".";
}

// Clears a pending exception; its class is all the start-up failure says.
std::string TakeException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return {};
  env->ExceptionDescribe();
  env->ExceptionClear();
  return " (a Java exception was raised)";
}

void DefineHostClasses(JNIEnv* env) {
  LocalRef<jclass> loaderClass(env, env->FindClass("java/lang/ClassLoader"));
  if (!loaderClass) throw std::runtime_error("the JVM has no java.lang.ClassLoader" + TakeException(env));
  const jmethodID system =
      env->GetStaticMethodID(loaderClass.get(), "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
  LocalRef<jobject> loader(env, env->CallStaticObjectMethod(loaderClass.get(), system));
  if (!loader) throw std::runtime_error("the JVM has no system class loader" + TakeException(env));
  for (std::size_t i = 0; i < detail::kHostClassCount; ++i) {
    const auto& c = detail::kHostClasses[i];
    LocalRef<jclass> defined(env, env->DefineClass(c.name, loader.get(), reinterpret_cast<const jbyte*>(c.bytes),
                                                   static_cast<jsize>(c.size)));
    if (!defined) throw std::runtime_error(std::string("the JVM refused the host class ") + c.name + TakeException(env));
  }
  detail::RegisterHostNatives(env);
}

JavaVM* Start(const JvmOptions& configured) {
  const char* library = std::getenv("HOST_JVM_LIBRARY");
  if (!library || !*library) library = HOST_JVM_LIBRARY;
  // Never closed: the JVM cannot be unloaded.
  void* handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
  if (!handle) throw std::runtime_error(std::string("cannot load the JVM: ") + dlerror());
  auto create = reinterpret_cast<CreateJavaVm>(dlsym(handle, "JNI_CreateJavaVM"));
  if (!create) throw std::runtime_error(std::string("the JVM library has no JNI_CreateJavaVM: ") + library);

  std::vector<std::string> texts = {"-Djava.class.path=" + ClassPathOf(configured),
                                    // The host owns the termination and dump signals.
                                    "-Xrs", "-Djava.awt.headless=true"};
  texts.insert(texts.end(), configured.options.begin(), configured.options.end());
  std::vector<JavaVMOption> options(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_10;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args); rc != JNI_OK)
    throw std::runtime_error("the JVM did not start (JNI error " + std::to_string(rc) + ")");
  DefineHostClasses(env);
  return vm;
}

// This thread's environment, and whether the host attached the thread (then
// it detaches it when the thread ends). The process's main thread, which may
// have created the JVM, stays attached until the process ends.
struct Attachment {
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  bool detach = false;
  ~Attachment();
};
thread_local Attachment attachment;
// The same environment in a plain thread-local, which every call reads
// without the guard a thread-local with a destructor needs.
thread_local JNIEnv* attachedEnv = nullptr;

Attachment::~Attachment() {
  attachedEnv = nullptr;
  if (detach) vm->DetachCurrentThread();
}

bool IsProcessMainThread() { return ::gettid() == ::getpid(); }

JavaVM* StartedVm() {
  Process& p = TheProcess();
  if (JavaVM* vm = p.vm.load(std::memory_order_acquire)) return vm;
  std::lock_guard lock(p.mutex);
  if (JavaVM* vm = p.vm.load(std::memory_order_relaxed)) return vm;
  if (p.failure) throw std::runtime_error(*p.failure);
  try {
    JavaVM* vm = Start(p.options);
    // The creating thread is attached by JNI_CreateJavaVM itself.
    if (!IsProcessMainThread()) attachment.detach = true;
    attachment.vm = vm;
    vm->GetEnv(reinterpret_cast<void**>(&attachment.env), JNI_VERSION_10);
    p.vm.store(vm, std::memory_order_release);
    return vm;
  } catch (const std::exception& e) {
    p.failure = e.what();
    throw;
  }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The leak checker stops every thread at exit and reads its stack; the JVM's
// threads run on guarded stacks that make that read fault, so a process that
// started a JVM skips the exit-time leak check. Processes without one keep it.
extern "C" int __lsan_is_turned_off() {
  return TheProcess().vm.load(std::memory_order_acquire) != nullptr ? 1 : 0;
}
#endif

bool Jvm::Configure(JvmOptions options) {
  Process& p = TheProcess();
  std::lock_guard lock(p.mutex);
  if (p.vm.load() || p.failure) return false;
  p.options = std::move(options);
  return true;
}

bool Jvm::Started() { return TheProcess().vm.load(std::memory_order_acquire) != nullptr; }

std::string Jvm::ClassPath() {
  Process& p = TheProcess();
  std::lock_guard lock(p.mutex);
  return ClassPathOf(p.options);
}

namespace {

// Out of line, so the attached thread's path through Env() saves no registers.
[[gnu::noinline]] JNIEnv* AttachedEnv() {
  if (attachment.env) return attachment.env;
  JavaVM* vm = StartedVm();
  if (attachment.env) return attachment.env;  // this thread just created the JVM
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) == JNI_OK) {
    // A Java thread, or one attached by someone else: theirs to detach.
    attachment.vm = vm;
    attachment.env = env;
    return env;
  }
  if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
    throw std::runtime_error("this thread could not attach to the JVM");
  attachment.vm = vm;
  attachment.env = env;
  attachment.detach = !IsProcessMainThread();
  return env;
}

}  // namespace

JNIEnv* Jvm::Env() {
  if (attachedEnv) [[likely]]
    return attachedEnv;
  attachedEnv = AttachedEnv();
  return attachedEnv;
}

namespace {

// Deletes a global reference from any thread: one that is ending (or never
// used Java) is attached just for this.
void DeleteGlobal(JavaVM* vm, jobject global) noexcept {
  JNIEnv* e = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_10) == JNI_OK) {
    e->DeleteGlobalRef(global);
    return;
  }
  if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return;
  e->DeleteGlobalRef(global);
  vm->DetachCurrentThread();
}

// The JVM of `env`, and a new global reference to `ref` in it.
std::pair<JavaVM*, jobject> NewGlobal(JNIEnv* env, jobject ref) {
  // Deleting needs the JVM itself, not the process record: a reference held
  // by a static may be let go after that record is gone.
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK) throw std::runtime_error("the JVM of this thread is unknown");
  jobject global = env->NewGlobalRef(ref);
  if (!global) throw std::runtime_error("the JVM is out of global references");
  return {vm, global};
}

}  // namespace

GlobalRef MakeGlobal(JNIEnv* env, jobject ref) {
  if (!ref) return nullptr;
  const auto [vm, global] = NewGlobal(env, ref);
  return GlobalRef(global, [vm](jobject g) noexcept { DeleteGlobal(vm, g); });
}

OwnedGlobalRef::OwnedGlobalRef(JNIEnv* env, jobject ref) {
  if (ref) std::tie(vm_, ref_) = NewGlobal(env, ref);
}

OwnedGlobalRef::OwnedGlobalRef(const OwnedGlobalRef& other)
    : OwnedGlobalRef(other.ref_ ? Jvm::Env() : nullptr, other.ref_) {}

OwnedGlobalRef& OwnedGlobalRef::operator=(const OwnedGlobalRef& other) {
  if (this != &other) *this = OwnedGlobalRef(other);
  return *this;
}

void OwnedGlobalRef::Release() noexcept {
  if (ref_) DeleteGlobal(vm_, std::exchange(ref_, nullptr));
}

}  // namespace android
