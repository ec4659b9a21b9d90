// Object: the base of scene objects and components. Owns a life token that Ref<T> handles
// watch, so a handle kept across frames reads empty once its target has been destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/inspect/Fields.h"

namespace hr {

class Object;
namespace detail {
struct Life {
  Object* object;
};
}  // namespace detail

class Object : public Inspectable {
 public:
  Object();
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  std::uint64_t GetInstanceID() const { return id_; }
  std::string InspectName() const override { return name; }
  /// True once Destroy was called (the object is swept at the end of the frame).
  bool IsDestroying() const { return destroying_; }
  const std::shared_ptr<detail::Life>& life() const { return life_; }

 protected:
  bool destroying_ = false;

 private:
  friend class World;
  std::shared_ptr<detail::Life> life_;
  std::uint64_t id_;
};

/// A weak handle to an Object: empty once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = static_cast<const Object*>(target)->life();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void Reset() {
    life_.reset();
    ptr_ = nullptr;
  }

 private:
  std::shared_ptr<detail::Life> life_;
  T* ptr_ = nullptr;
};

template <class T>
struct FieldTraits<Ref<T>> {
  static Json Get(const Ref<T>& r) {
    T* t = r.get();
    return t ? Json(t->InspectName()) : Json(nullptr);
  }
  static bool Set(Ref<T>&, const Json&, std::string& err) {
    err = "a reference cannot be set from the runner";
    return false;
  }
  static Inspectable* Target(Ref<T>& r) { return r.get(); }
};

}  // namespace hr
