// Every menu scene carries its own clip library, filled from the game's clip bank; the gameplay
// theme is the level's, and the level-selection theme only the level screen's.
#pragma once
#include "audio/AudioClipsSource.h"
#include "engine/core/GameObject.h"

namespace hr::game::menu {

inline void AddClipLibrary(std::initializer_list<std::string_view> leftEmpty = {"LevelSelectionClip", "GamePlayClip"}) {
  GameObject::Create("AudioClipsSource").AddComponent<AudioClipsSource>().FillFromClipBank(leftEmpty);
}

}  // namespace hr::game::menu
