/*
 * Runs coroutines from a list of entries, each with its current wait stored in its promise. Start
 * runs a routine up to its first suspension, the awaiters record what ends the wait, and Resume
 * tests those records and continues the routines that are ready. A finished or stopped routine's
 * frame is destroyed and its entry's handle set to null; Sweep removes such entries only while no
 * routine is running, so loops over the list keep their positions.
 */
#include "engine/time/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace hr {
namespace {
// Headless frames step by 1/300 s; sums of such steps land a hair under whole seconds.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// Rethrows to learn the type. The coroutine then goes on to its final suspend, which sets done, so
// a parent awaiting it continues as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine: stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine: stopped by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

// Release empties the handle, so this destroys only a coroutine that was not handed on.
Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::await_suspend(Handle parent) {
  // Shares the flag before the move, because Start may run the child to its end and destroy its
  // promise.
  auto done = handle_.promise().done;
  World::Current().routines().Start(std::move(*this), parent.promise().owner);
  // A child that finished without waiting lets the parent continue at once, in the same frame.
  if (*done) return false;
  parent.promise().wait = {RoutineWait::Kind::Until, 0, 0, [done] { return *done; }};
  return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  h.promise().wait = {RoutineWait::Kind::GameTime, Time::time + seconds, 0, {}};
}
void WaitRealtime::await_suspend(Routine::Handle h) const {
  h.promise().wait = {RoutineWait::Kind::RealTime, Time::unscaledTime + seconds, 0, {}};
}
void NextFrame::await_suspend(Routine::Handle h) const {
  // Awaited in frame 7, it is ready once frameCount is 8 or more.
  h.promise().wait = {RoutineWait::Kind::NextFrame, 0, Time::frameCount, {}};
}
void WaitUntil::await_suspend(Routine::Handle h) const {
  h.promise().wait = {RoutineWait::Kind::Until, 0, 0, condition};
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
  for (auto& e : entries_)
    if (e.handle) Kill(e);
  Sweep();
}

std::uint64_t RoutineScheduler::Start(Routine routine, Component* owner) {
  // Takes the handle out, or the parameter's destructor would destroy the frame on return.
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  // Set before the first run, since a child awaited there inherits this owner.
  h.promise().owner = owner;
  std::uint64_t id = nextId_++;
  entries_.push_back({h, owner, id});
  Run(h);
  return id;
}

void RoutineScheduler::Run(Routine::Handle h) {
  // A stack, because a running routine can start or await another, which runs inside it.
  running_.push_back(h);
  h.resume();
  running_.pop_back();
  auto stop = std::find(stopRequested_.begin(), stopRequested_.end(), h);
  const bool stopped = stop != stopRequested_.end();
  if (stopped) stopRequested_.erase(stop);
  if (stopped || h.done()) {
    // Looked up again by handle, as routines started during resume may have reallocated the list.
    for (auto& e : entries_)
      if (e.handle == h) e.handle = nullptr;
    h.destroy();
    dirty_ = true;
  }
}

void RoutineScheduler::Kill(Entry& e) {
  // A frame cannot be destroyed while its body is on the call stack, so the stop is noted once and
  // Run carries it out after the routine suspends.
  if (std::find(running_.begin(), running_.end(), e.handle) != running_.end()) {
    if (std::find(stopRequested_.begin(), stopRequested_.end(), e.handle) == stopRequested_.end())
      stopRequested_.push_back(e.handle);
    return;
  }
  e.handle.destroy();
  e.handle = nullptr;
  dirty_ = true;
}

void RoutineScheduler::Stop(std::uint64_t id) {
  for (auto& e : entries_)
    if (e.id == id && e.handle) Kill(e);
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e.owner == owner && e.handle) Kill(e);
}

bool RoutineScheduler::Ready(const Entry& e) const {
  const RoutineWait& w = e.handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::NextFrame: return Time::frameCount > w.frame;
    // With until at 1.0, a time of 0.99999995 already counts as reached.
    case RoutineWait::Kind::GameTime: return Time::time + kTimeEpsilon >= w.until;
    case RoutineWait::Kind::RealTime: return Time::unscaledTime + kTimeEpsilon >= w.until;
    case RoutineWait::Kind::Until: return !w.condition || w.condition();
  }
  return true;
}

void RoutineScheduler::Resume() {
  // Routines started while resuming join the list and wait for a later frame.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
    Routine::Handle h = entries_[i].handle;
    if (!h || !Ready(entries_[i])) continue;
    // Cleared before running, so the old wait and its condition do not outlast this resumption.
    h.promise().wait = {};
    Run(h);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (!dirty_ || !running_.empty()) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
  dirty_ = false;
}

}  // namespace hr
