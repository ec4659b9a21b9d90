// The progress-record and analytics-flags readers: any stored text must read as empty, parsed or
// unparsable, and whatever a parsed text puts in the live records must write out and read back
// unchanged, without a problem line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/SaveCodec.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void GameDataRoundTrip(const std::string& text) {
  const auto r = savecodec::ReadGameData(text);
  // Every failure says why; a clean read has nothing to say.
  Check(r.status != savecodec::ReadStatus::Unparsable || !r.problems.empty());
  Check(r.status != savecodec::ReadStatus::Empty || r.problems.empty());
  if (r.status != savecodec::ReadStatus::Parsed) return;
  GameData live;
  savecodec::Apply(r.value, live);
  Check(live.bulls.size() == GameData::kBullCount);
  const auto again = savecodec::ReadGameData(savecodec::WriteGameData(live));
  Check(again.status == savecodec::ReadStatus::Parsed && again.problems.empty());
  const auto& a = again.value;
  Check(a.AttackLevelCompleted == live.AttackLevelCompleted && a.SurvivalLevelCompleted == live.SurvivalLevelCompleted &&
        a.TotalScores == live.TotalScores && a.Coins == live.Coins && a.FirstTime == live.FirstTime);
  Check(a.bulls && a.bulls->size() == live.bulls.size());
  for (std::size_t i = 0; i < live.bulls.size(); ++i) Check((*a.bulls)[i] == live.bulls[i].isUnlocked);
}

void GARoundTrip(const std::string& text) {
  const auto r = savecodec::ReadGA(text);
  Check(r.status != savecodec::ReadStatus::Unparsable || !r.problems.empty());
  if (r.status != savecodec::ReadStatus::Parsed) return;
  GA live;
  savecodec::Apply(r.value, live);
  const auto again = savecodec::ReadGA(savecodec::WriteGA(live));
  Check(again.status == savecodec::ReadStatus::Parsed && again.problems.empty());
  const auto& a = again.value;
  Check(a.FirstLoading == live.FirstLoading && a.MainMenu == live.MainMenu && a.LevelSelection == live.LevelSelection &&
        a.CharacterSelection == live.CharacterSelection && a.GarageSelection == live.GarageSelection &&
        a.ModeSelection == live.ModeSelection);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  GameDataRoundTrip(text);
  GARoundTrip(text);
  return 0;
}
