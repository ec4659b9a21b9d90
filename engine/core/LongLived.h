// Registration of a long-lived manager: the first live one becomes the shared instance and
// survives scene changes; one created later (a scene re-entered) removes its own object.
#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace hr {

/// Returns whether `self` is (now) the shared instance.
template <class T>
bool RegisterLongLived(Ref<T>& instance, T& self) {
  if (instance && instance.get() != &self) {
    GameObject::Destroy(&self.gameObject());
    return false;
  }
  instance = &self;
  GameObject::DontDestroyOnLoad(self.gameObject());
  return true;
}

}  // namespace hr
