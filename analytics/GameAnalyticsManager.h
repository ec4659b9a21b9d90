// Progression analytics: once-only screen events (kept once per installation through the GA
// record, saved at once) and level events (sent every time, named by the game manager's mode and
// selected level). It answers the game's AnalyticsRequests. One per run; a duplicate created by a
// re-entered scene removes itself.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GameData.h"
#include "game/ServiceRequests.h"

namespace GameAnalyticsTalvorin {

class GameAnalyticsManager : public hr::Component, public AnalyticsRequests {
  HR_COMPONENT(GameAnalyticsManager)

 public:
  static inline hr::Ref<GameAnalyticsManager> instance;

  GA* _GA = &GA::Shared();

  void GA_FirstLoading() override;
  void GA_MainMenu() override;
  void GA_ModeSelection() override;
  void GA_LevelSelection() override;
  void GA_CharacterSelection();
  void GA_GarageSelection();
  void GA_GamePlayStart() override;
  void GA_LevelComplete() override;
  void GA_LevelFail() override;

  /// "GameplayStartWithLevel01" for index 0: the digit 1 follows the 0-based index.
  static std::string LevelPart(int levelIndex);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void ScreenEvent(bool GA::*flag, const char* eventName);
  enum class LevelEvent { Start, Complete, Fail };
  void SendLevelEvent(LevelEvent kind);
};

}  // namespace GameAnalyticsTalvorin
