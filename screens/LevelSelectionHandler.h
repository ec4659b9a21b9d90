// Level selection: shows the ten levels of the chosen mode, opens those earned (indices up to the
// mode's completed count), starts an open one, and plays a locked one once after a rewarded
// video. The open or locked look is computed afresh at every visit; nothing is stored.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

class LevelSelectionHandler : public hr::Component {
  HR_COMPONENT(LevelSelectionHandler)

 public:
  static inline hr::Ref<LevelSelectionHandler> instance;
  std::vector<hr::Ref<hr::GameObject>> LevelPanel;
  std::vector<hr::Ref<hr::Button>> AttackBtns;
  std::vector<hr::Ref<hr::Button>> AttackLockBTn;
  std::vector<hr::Ref<hr::Button>> SurvivalBtns;
  std::vector<hr::Ref<hr::Button>> SurvivalLockBTn;
  std::vector<hr::Ref<hr::Button>> WatchBtn;
  std::int32_t WatchSelectedLevel = 0;

  static constexpr int kLevelCount = 10;

  void AttackModeSelected(int level);
  void SurvivalModeSelected(int level);
  void WatchVideo(int levelindex);
  void OnWatchVideoSuccess();
  void Back();

  void Awake() override;
  void Start() override;
  /// Escape goes back, as the Back button does.
  void Update() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  /// Clears the play-once flag, shows the current mode's panel and opens the levels earned.
  void ShowLevels();
  void AttackModeUnlock();
  void SurvivalModeUnlock();
  /// Opens the levels 0 to completed of one mode's lists.
  static void Unlock(std::int32_t completed, const std::vector<hr::Ref<hr::Button>>& levels,
                     const std::vector<hr::Ref<hr::Button>>& locks, const std::vector<hr::Ref<hr::Button>>* watches);
  /// Stores the level, sets the routing flag and goes through the loading screen.
  void StartLevel(int mode, int level);

  bool levelsShown_ = false;
};
