// Component: behaviour or data attached to one GameObject. The world calls the lifecycle hooks;
// a component class starts with HR_COMPONENT(ClassName) so that finds and the runner know it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace hr {

class GameObject;
class Transform;
class Collider;

/// The per-frame hooks a component class has, so that each pass visits only those that do.
inline constexpr unsigned kFixedUpdateHook = 1u;
inline constexpr unsigned kUpdateHook = 2u;
inline constexpr unsigned kLateUpdateHook = 4u;
inline constexpr unsigned kEveryFrameHook = 7u;

// A hook the class, or a base between it and Component, declares has that class's member pointer type.
// A subclass without its own HR_COMPONENT may add hooks, so it is called for every one.
// The key is a static local of an inline function: one object, so one address, in the whole
// program (a constexpr name's literal may sit at another address in each unit).
#define HR_COMPONENT(NAME)                                                                      \
 public:                                                                                        \
  static constexpr const char* kTypeName = #NAME;                                               \
  const char* TypeName() const override { return kTypeName; }                                   \
  using HrSelf = NAME;                                                                          \
  static const void* StaticTypeKey() {                                                          \
    static const char key = 0;                                                                  \
    return &key;                                                                                \
  }                                                                                             \
  const void* TypeKey() const override { return StaticTypeKey(); }                              \
  unsigned FrameHooks() const override {                                                        \
    using Hook = void (::hr::Component::*)();                                                   \
    if (typeid(*this) != typeid(NAME)) return ::hr::kEveryFrameHook;                            \
    return (std::is_same_v<decltype(&NAME::FixedUpdate), Hook> ? 0u : ::hr::kFixedUpdateHook) | \
           (std::is_same_v<decltype(&NAME::Update), Hook> ? 0u : ::hr::kUpdateHook) |           \
           (std::is_same_v<decltype(&NAME::LateUpdate), Hook> ? 0u : ::hr::kLateUpdateHook);    \
  }                                                                                             \
                                                                                                \
 private:

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  /// Enabling or disabling runs OnEnable / OnDisable when the object is active.
  void SetEnabled(bool value);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Whether the world calls this component's per-frame hooks at all (data components say no).
  virtual bool WantsUpdates() const { return true; }
  /// The nearest class with its own HR_COMPONENT, as a key no other class shares.
  virtual const void* TypeKey() const { return nullptr; }
  /// Which of FixedUpdate, Update and LateUpdate the class has (HR_COMPONENT works it out).
  virtual unsigned FrameHooks() const { return kEveryFrameHook; }

  // Lifecycle hooks, in the order the world calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collider& /*other*/) {}
  virtual void OnCollisionStay(Collider& /*other*/) {}
  virtual void OnCollisionExit(Collider& /*other*/) {}

  /// Runs the routine at once up to its first wait; it dies with this component.
  std::uint64_t StartRoutine(Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopAllRoutines();
  /// Calls fn after the given seconds of game time, unless this component is gone by then.
  void Invoke(std::function<void()> fn, float seconds);

  void Fields(FieldList& fields) override;
  /// A reference to a component reads as its object's name.
  std::string InspectName() const override;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;
  std::size_t slot_ = static_cast<std::size_t>(-1);  // index in the world's behaviour list
  unsigned frameHooks_ = 0;
};

/// c as a T, or null. A final class with its own HR_COMPONENT is told by its key: dynamic_cast
/// compares class names as strings here, and finds on a busy level spent a third of the frame in
/// it. A key that matches is T's own, so c is a T; for other classes dynamic_cast decides.
template <class T>
T* ComponentCast(Component* c) {
  using U = std::remove_cv_t<T>;
  if constexpr (requires { typename U::HrSelf; }) {
    if constexpr (std::is_same_v<typename U::HrSelf, U>) {
      if (c->TypeKey() == U::StaticTypeKey()) return static_cast<T*>(c);
      if constexpr (std::is_final_v<U>) return nullptr;
    }
  }
  return dynamic_cast<T*>(c);
}

}  // namespace hr
