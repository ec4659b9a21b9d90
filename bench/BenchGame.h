// The whole game in a benchmark's world: the first scene's managers, then a chosen level started
// with the bot past its objective. Shared by the headless and the window frame benchmarks.
#pragma once
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "gameplay/Autoplay.h"
#include "scenes/GameScenes.h"
#include "screens/UIManager.h"

namespace bench {

struct Game {
  hr::World world;
  Game() {
    hr::Log::SetEcho(false);
    hr::Time::Reset();
    GameData::Shared().RestoreShipped();
    hr::SceneManager::ClearRegistry();
    hr::game::RegisterGameScenes();
    world.LoadSceneNow(hr::game::kFirstScene);
    world.Frame();
  }
  ~Game() { gameplay::StopAutoplay(); }
  void Choose(int mode, int level) {
    GameManager& gm = *GameManager::instance;
    gm.GameMode = mode;
    gm.AttackLevelSelected = mode == 0 ? level : 0;
    gm.SurvivalLevelSelected = mode == 1 ? level : 0;
    gm.BullSelected = 0;
  }
  // Loads the level and lets the bot past the objective into play.
  void Start(int mode, int level) {
    Choose(mode, level);
    hr::Time::timeScale = 1;
    world.LoadSceneNow("GamePlay");
    for (int i = 0; i < 300; ++i) world.Frame();
  }
  bool Ended() const {
    const UIManager* ui = UIManager::Instance.get();
    return ui == nullptr || ui->levelWon() || ui->levelFailed();
  }
};

}  // namespace bench
