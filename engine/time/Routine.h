// Routines: C++20 coroutines owned by the component that starts them. A routine runs at once up
// to its first wait, then resumes in the routine phase of a later frame when its wait is over.
// Routines die with their component or when its object is deactivated.
//
//   Routine Blink() { co_await WaitForSeconds{0.5f}; Toggle(); co_await NextFrame{}; }
//   StartRoutine(Blink());
#pragma once
#include "engine/time/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hr {

class Component;

struct RoutineWait {
  enum class Kind { None, NextFrame, GameTime, RealTime, Until };
  Kind kind = Kind::None;
  double until = 0;
  std::int64_t frame = 0;
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Component* owner = nullptr;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
      *done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

  // Awaiting a routine runs it as a child; the parent resumes when the child has finished.
  bool await_ready() const noexcept { return !handle_; }
  bool await_suspend(Handle parent);
  void await_resume() const noexcept {}

 private:
  Handle handle_ = nullptr;
};

/// Resume after S seconds of game time (scaled: a paused game waits ten thousand times longer).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resume after S seconds of unscaled time.
struct WaitRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resume in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// Resume in the first routine phase in which the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

/// The running routines of one world.
class RoutineScheduler {
 public:
  ~RoutineScheduler();
  /// Takes the routine, runs it to its first wait; returns an id for Stop.
  std::uint64_t Start(Routine routine, Component* owner);
  void Stop(std::uint64_t id);
  void StopAll(const Component* owner);
  /// Resumes every routine whose wait is over.
  void Resume();
  std::size_t Count() const { return entries_.size(); }
  void Clear();

 private:
  struct Entry {
    Routine::Handle handle;
    Component* owner;
    std::uint64_t id;
  };
  bool Ready(const Entry& e) const;
  void Sweep();
  void Kill(Entry& e);
  void Run(Routine::Handle h);
  // A routine that stops itself (say, by deactivating its own object) is destroyed only once it
  // has suspended again.
  std::vector<Routine::Handle> running_;
  std::vector<Routine::Handle> stopRequested_;
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  bool dirty_ = false;
};

}  // namespace hr
