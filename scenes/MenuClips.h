// Every menu scene carries its own clip library, filled from the game's clip bank.
#pragma once
#include "audio/AudioClipsSource.h"
#include "engine/core/GameObject.h"

namespace hr::game::menu {

inline void AddClipLibrary() {
  GameObject::Create("AudioClipsSource").AddComponent<AudioClipsSource>().FillFromClipBank();
}

}  // namespace hr::game::menu
