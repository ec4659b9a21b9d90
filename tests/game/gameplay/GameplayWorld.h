// A fresh game with the gameplay scene: the spine's fresh state plus helpers that choose a level,
// load "GamePlay", confirm the objective and find the level's objects by name.
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/GameManager.h"
#include "game/spine/SpineWorld.h"
#include "gameplay/GamePlayHandler.h"
#include "screens/UIManager.h"

namespace gameplaytest {

class GameplayWorld : public spinetest::SpineWorld {
 public:
  GameplayWorld() {
    hr::Time::targetFrameRate = 300;
    // The managers the first scene makes, as the flow would have left them.
    hr::SceneManager::LoadScene("Splash");
    Frames(1);
  }

  GameManager& gm() { return *GameManager::instance; }

  /// Runs frames until seconds of real time have passed (tweens on real time, a paused game).
  void Seconds(double s) {
    const double end = hr::Time::unscaledTime + s - 1e-9;
    while (hr::Time::unscaledTime < end) world().Frame();
  }

  /// Loads "GamePlay" with this choice and runs the first frame (the start sequence).
  void Load(int mode, int level, int bull = 0) {
    gm().GameMode = mode;
    if (mode == 0) gm().AttackLevelSelected = level;
    else gm().SurvivalLevelSelected = level;
    gm().BullSelected = bull;
    hr::SceneManager::LoadScene("GamePlay");
    Frames(2);
  }
  /// Presses OK on the objective panel, as the player does.
  void Confirm() {
    UIManager::Instance->ObjectPannelOKBtnClick();
    Frames(1);
  }
  void Play(int mode, int level, int bull = 0) {
    Load(mode, level, bull);
    Confirm();
  }

  static hr::GameObject& Object(const std::string& name) {
    hr::GameObject* g = hr::GameObject::Find(name);
    if (g == nullptr) throw std::runtime_error("no object " + name);
    return *g;
  }
  template <class T>
  static T& On(const std::string& name) {
    T* c = Object(name).GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("no " + std::string(T::kTypeName) + " on " + name);
    return *c;
  }
  static GamePlayHandler& Handler() { return *GamePlayHandler::instance; }
  static GameLevels& Level() { return *GamePlayHandler::instance->CurrentLevel(); }
};

}  // namespace gameplaytest
