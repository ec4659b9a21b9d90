// The save store: loads both shared records from the preferences store when it starts and
// writes them back on request and when the application quits. One per run; a duplicate created
// by a re-entered scene removes itself. A saved text that is not a JSON object is copied aside
// (KEY.corrupt in the data directory) before anything can overwrite it.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GameData.h"

class PersistentDataManager : public hr::Component {
  HR_COMPONENT(PersistentDataManager)

 public:
  static constexpr const char* kGameDataKey = "GameData";
  static constexpr const char* kGameAnalyticsKey = "GameAnalytics";

  GameData* GData = &GameData::Shared();
  GA* _GA = &GA::Shared();

 private:
  std::string gameDataString;
  std::string GAString;
  // Set when a corrupt text could not be copied aside: saving that record would destroy the
  // only copy, so it is withheld for the rest of the run.
  bool holdGameData_ = false;
  bool holdGA_ = false;

 public:
  static inline hr::Ref<PersistentDataManager> instance;

  void SaveGameData();
  void SaveGameAnalyticsData();

  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void GetInstance();
  void LoadGameData();
  void LoadGameAnalyticsData();
  bool IsInstance() const { return instance.get() == this; }
};
