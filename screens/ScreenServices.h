// How the menu screens reach the game manager: every hook and scene change goes through it, and a
// screen built without one (a bare test scene, or after shutdown began) logs once per call and
// does nothing, as a request that cannot be served.
#pragma once
#include <string_view>

#include "engine/log/Log.h"
#include "game/GameManager.h"

namespace ScreenServices {

template <class F>
void WithGameManager(std::string_view screen, F&& f) {
  if (GameManager* gm = GameManager::instance.get()) {
    f(*gm);
    return;
  }
  hr::Log::Warning(std::string("screens: ") + std::string(screen) + " has no game manager to ask; nothing happens");
}

}  // namespace ScreenServices
