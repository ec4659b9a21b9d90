/*
 * Holds the shipped values of the progress and analytics records, their resets and their field
 * lists. Each record is a single static object built on first use, and resets assign into that
 * object instead of replacing it, so pointers to it stay valid.
 */
#include "game/GameData.h"

void Bulls::Fields(hr::FieldList& fields) { fields.Add("isUnlocked", isUnlocked); }

// Four bulls with only the first open; it is also the initial value of the bulls member, so every
// new GameData starts with this list.
std::vector<Bulls> GameData::ShippedBulls() {
  std::vector<Bulls> out(kBullCount);
  out[0].isUnlocked = true;
  return out;
}

GameData& GameData::Shared() {
  static GameData record;
  return record;
}

// Also sets FirstTime back to true, which lets ResetForFirstRun act again.
void GameData::RestoreShipped() { *this = GameData{}; }

bool GameData::ResetForFirstRun() {
  if (!FirstTime) return false;
  AttackLevelCompleted = 0;
  SurvivalLevelCompleted = 0;
  TotalScores = 0;
  Coins = 0;
  FirstTime = false;
  // The list ships with four entries; grow it rather than index past the end if it ever has fewer.
  if (bulls.size() < kBullCount) bulls.resize(kBullCount);
  // Unlocks in the first four entries are overwritten; a longer list keeps its further entries
  // unchanged.
  for (std::size_t i = 0; i < kBullCount; ++i) bulls[i].isUnlocked = (i == 0);
  return true;
}

void GameData::Fields(hr::FieldList& fields) {
  fields.Add("AttackLevelCompleted", AttackLevelCompleted)
      .Add("SurvivalLevelCompleted", SurvivalLevelCompleted)
      .Add("TotalScores", TotalScores)
      .Add("Coins", Coins)
      .Add("FirstTime", FirstTime)
      .Add("bulls", bulls);
}

GA& GA::Shared() {
  static GA record;
  return record;
}

void GA::RestoreShipped() { *this = GA{}; }

void GA::Fields(hr::FieldList& fields) {
  fields.Add("FirstLoading", FirstLoading)
      .Add("MainMenu", MainMenu)
      .Add("LevelSelection", LevelSelection)
      .Add("CharacterSelection", CharacterSelection)
      .Add("GarageSelection", GarageSelection)
      .Add("ModeSelection", ModeSelection);
}

HR_REGISTER_TYPE("GameData", {.statics = {},
                              .instance = [] { return static_cast<hr::Inspectable*>(&GameData::Shared()); },
                              .record = true});
HR_REGISTER_TYPE("GA", {.statics = {},
                        .instance = [] { return static_cast<hr::Inspectable*>(&GA::Shared()); },
                        .record = true});
