/*
 * Turns a component on and off and hands its routines to the current world's scheduler. enabled_
 * holds what was asked for, while enabledCalled_ tells whether OnEnable has run without its
 * OnDisable, which keeps the two hooks paired. GameObject works on the same flags when an object's
 * active state changes.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hr {

namespace {
// Parameters are taken by value so that the coroutine frame owns fn across the wait; a reference
// would dangle once Invoke returned.
Routine DelayedCall(std::function<void()> fn, float seconds) {
  co_await WaitForSeconds{seconds};
  fn();
}
}  // namespace

Component::Component() = default;
Component::~Component() = default;

std::string Component::InspectName() const { return gameObject_ != nullptr ? gameObject_->name : name; }

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy() && !destroying_;
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive object only the flag changes; GameObject::UpdateActiveInHierarchy reads it when
  // the object becomes active and calls OnEnable then.
  if (gameObject_ == nullptr || !gameObject_->activeInHierarchy() || destroying_) return;
  if (value) {
    if (!enabledCalled_) {
      // Set before the hook, so an OnEnable that disables the component again still gets its
      // OnDisable.
      enabledCalled_ = true;
      OnEnable();
    }
    if (!started_) World::Current().QueueStart(*this);
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

std::uint64_t Component::StartRoutine(Routine routine) {
  // A routine on an inactive object would never be stopped by deactivation: refuse it.
  if (gameObject_ == nullptr || !gameObject_->activeInHierarchy() || destroying_) return 0;
  return World::Current().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(std::uint64_t id) { World::Current().routines().Stop(id); }

void Component::StopAllRoutines() { World::Current().routines().StopAll(this); }

// On an inactive object StartRoutine refuses the routine, so fn is never called.
void Component::Invoke(std::function<void()> fn, float seconds) { StartRoutine(DelayedCall(std::move(fn), seconds)); }

void Component::Fields(FieldList& fields) {
  fields.AddComputed(
      "enabled", [this] { return Json(enabled_); },
      [this](const Json& j, std::string& err) {
        bool v = false;
        if (!FieldTraits<bool>::Set(v, j, err)) return false;
        SetEnabled(v);
        return true;
      });
}

}  // namespace hr
