#include "src/script_host/worker_thread.h"

#include "platform/script/js_env.h"

namespace {
// The worker thread the calling thread is (set for the life of its body).
thread_local WorkerThread* tCurrent = nullptr;
}  // namespace

WorkerThread::~WorkerThread() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) thread_.detach();
  else thread_.join();
}

void WorkerThread::Start(std::function<void()> body) {
  std::lock_guard lock(mu_);
  started_ = true;
  thread_ = std::thread([self = shared_from_this(), body = std::move(body)] { self->Run(body); });
  id_ = thread_.get_id();
}

void WorkerThread::Run(const std::function<void()>& body) {
  tCurrent = this;
  body();  // the body catches everything itself
  tCurrent = nullptr;
  std::shared_ptr<script::JsEnv> script;
  {
    std::lock_guard lock(mu_);
    finished_ = true;
    script = std::move(script_);
  }
  wake_.notify_all();
}

void WorkerThread::Interrupt(bool stopScript) {
  std::lock_guard lock(mu_);
  interrupted_ = true;
  if (stopScript && !ending_ && script_) script_->TerminateExecution();
  wake_.notify_all();
}

bool WorkerThread::Interrupted() const {
  std::lock_guard lock(mu_);
  return interrupted_;
}

bool WorkerThread::IsAlive() const {
  std::lock_guard lock(mu_);
  return started_ && !finished_;
}

bool WorkerThread::IsCurrent() const { return tCurrent == this; }

void WorkerThread::Join() {
  if (IsCurrent()) return;
  if (thread_.joinable()) thread_.join();
}

bool WorkerThread::JoinFor(std::chrono::milliseconds timeout) {
  if (IsCurrent()) return false;
  {
    std::unique_lock lock(mu_);
    if (!wake_.wait_for(lock, timeout, [this] { return !started_ || finished_; })) return false;
  }
  Join();
  return true;
}

void WorkerThread::StopEnding() {
  std::lock_guard lock(mu_);
  interrupted_ = true;
  endingStopped_ = true;
  if (script_) script_->TerminateExecution();
  wake_.notify_all();
}

bool WorkerThread::EndingStopped() const {
  std::lock_guard lock(mu_);
  return endingStopped_;
}

void WorkerThread::AttachScript(std::shared_ptr<script::JsEnv> env) {
  std::lock_guard lock(mu_);
  script_ = std::move(env);
  if (interrupted_ && script_) script_->TerminateExecution();
}

void WorkerThread::BeginEnding() {
  std::lock_guard lock(mu_);
  ending_ = true;
  // Under the lock: no Interrupt can terminate the scripts after this, and a
  // StopEnding that came first stays in force.
  if (script_ && !endingStopped_) script_->CancelTermination();
}

WorkerThread* WorkerThread::Current() { return tCurrent; }

void WorkerThread::Sleep(std::chrono::milliseconds duration) {
  WorkerThread* self = tCurrent;
  if (!self) {
    std::this_thread::sleep_for(duration);
    return;
  }
  std::unique_lock lock(self->mu_);
  if (self->wake_.wait_for(lock, duration, [self] { return self->interrupted_; })) throw ThreadInterrupted();
}

void WorkerThread::ThrowIfInterrupted() {
  if (tCurrent && tCurrent->Interrupted()) throw ThreadInterrupted();
}
