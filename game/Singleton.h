// Singleton<T>: gives the component type T one reachable instance, found among the live objects
// or created on first request on an object of its own that survives scene changes. Each T has its
// own lock, instance and quitting flag; once an instance of T has been destroyed nothing is
// handed out again, so late callers at shutdown get null instead of a fresh object.
#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

template <class T>
class Singleton : public hr::Component {
 public:
  /// The instance of T, or null while quitting. T's type name is its HR_COMPONENT name.
  static T* Instance() {
    // Tested before the lock, as callers at shutdown must not wait for it.
    if (applicationIsQuitting.load(std::memory_order_relaxed)) {
      hr::Log::Warning(std::string("[Singleton] Instance '") + T::kTypeName +
                       "' already destroyed on application quit. Won't create again - returning null.");
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(_lock);
    // No world, no scenes to look in or create in (start-up or after shutdown).
    if (!_instance && !hr::World::HasCurrent()) return nullptr;
    if (!_instance) {
      const auto found = hr::FindObjectsOfType<T>();
      _instance = found.empty() ? nullptr : found.front();
      if (found.size() > 1) {
        hr::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
            "scene might fix it.");
      } else if (!_instance) {
        hr::GameObject& singleton = hr::GameObject::Create(std::string("(singleton) ") + T::kTypeName);
        _instance = &singleton.AddComponent<T>();
        hr::GameObject::DontDestroyOnLoad(singleton);
        hr::Log::Info(std::string("[Singleton] An instance of ") + T::kTypeName + " is needed in the scene, so '" +
                      singleton.name + "' was created with DontDestroyOnLoad.");
      } else {
        hr::Log::Info("[Singleton] Using instance already created: " + _instance->gameObject().name);
      }
    }
    return _instance.get();
  }

  /// Does nothing; kept so that callers can touch the type.
  void Create() {}

  void OnDestroy() override { applicationIsQuitting.store(true, std::memory_order_relaxed); }

  /// Back to the state after static initialisation, for a fresh world in the same process.
  static void ResetStatics() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    _instance.Reset();
    applicationIsQuitting.store(false, std::memory_order_relaxed);
  }
  static bool IsQuitting() { return applicationIsQuitting.load(std::memory_order_relaxed); }
  /// The instance handed out so far, without looking or creating (for inspection).
  static T* Peek() { return _instance.get(); }
  /// The class-wide fields, for T's type registration.
  static void StaticFields(hr::FieldList& fields) {
    fields.AddReadOnly("_instance", _instance);
    fields.AddComputed("applicationIsQuitting", [] { return hr::Json(IsQuitting()); });
  }

 private:
  static inline hr::Ref<T> _instance;
  // Recursive, so that T's own Awake may ask for the instance while it is being created.
  static inline std::recursive_mutex _lock;
  static inline std::atomic<bool> applicationIsQuitting{false};
};
