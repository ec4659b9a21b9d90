// The two shared records: GameData (the player's progress) and GA (which once-only analytics
// events have gone out). One instance of each lives for the whole run, holding the shipped values
// until the save store copies the saved ones in; every screen works on that same instance.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/inspect/Fields.h"

class Bulls : public hr::Inspectable {
 public:
  static constexpr const char* kTypeName = "Bulls";
  const char* TypeName() const override { return kTypeName; }
  void Fields(hr::FieldList& fields) override;

  bool isUnlocked = false;
};

class GameData : public hr::Inspectable {
 public:
  static constexpr const char* kTypeName = "GameData";
  const char* TypeName() const override { return kTypeName; }
  void Fields(hr::FieldList& fields) override;

  /// The run's one progress record.
  static GameData& Shared();
  /// Puts the shipped values back (a fresh start in the same process: tests, benchmarks).
  void RestoreShipped();
  /// The first-run reset: counters 0, FirstTime cleared, bull 0 open, bulls 1 to 3 locked.
  /// Acts only while FirstTime is set; returns whether it did.
  bool ResetForFirstRun();

  std::int32_t AttackLevelCompleted = 0;
  std::int32_t SurvivalLevelCompleted = 0;
  std::int32_t TotalScores = 0;
  std::int32_t Coins = 0;
  bool FirstTime = true;
  std::vector<Bulls> bulls = ShippedBulls();

  static constexpr std::size_t kBullCount = 4;
  static std::vector<Bulls> ShippedBulls();
};

class GA : public hr::Inspectable {
 public:
  static constexpr const char* kTypeName = "GA";
  const char* TypeName() const override { return kTypeName; }
  void Fields(hr::FieldList& fields) override;

  /// The run's one record of once-only analytics flags.
  static GA& Shared();
  void RestoreShipped();

  bool FirstLoading = false;
  bool MainMenu = false;
  bool LevelSelection = false;
  bool CharacterSelection = false;
  bool GarageSelection = false;
  bool ModeSelection = false;
};
