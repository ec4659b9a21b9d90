// Binds a button to an operation of a screen handler, through a handle so that a click that
// outlives the handler does nothing.
#pragma once
#include <functional>

#include "engine/core/Object.h"

namespace hr::game::menu {

template <class H>
std::function<void()> Bind(H& handler, void (H::*op)()) {
  return [h = Ref<H>(handler), op] {
    if (H* p = h.get()) (p->*op)();
  };
}

template <class H>
std::function<void()> Bind(H& handler, void (H::*op)(int), int arg) {
  return [h = Ref<H>(handler), op, arg] {
    if (H* p = h.get()) (p->*op)(arg);
  };
}

}  // namespace hr::game::menu
