// The save store: one save of both records (serialise, store with its atomic write-through,
// read back for the log line), on a temporary data directory.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Prefs.h"
#include "game/GameData.h"
#include "game/PersistentDataManager.h"
#include "game/SaveCodec.h"

namespace {

// Returns an empty path when the directory cannot be made.
std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hornrush-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void BM_SaveBothRecords(benchmark::State& state) {
  const auto dir = MakeTempDir();
  hr::Log::SetEcho(false);
  hr::Platform::SetDataDirectory(dir);
  // An error set before the loop makes it run no iterations, so the function still goes on to its
  // clean-up below.
  if (!hr::Prefs::Open(dir)) state.SkipWithError("no data directory");
  GameData::Shared().RestoreShipped();
  GA::Shared().RestoreShipped();
  {
    // The inner block destroys the world and its PersistentDataManager before the store closes and
    // its directory is deleted.
    hr::World world;
    auto& store = hr::GameObject::Create("PersistentDataManager").AddComponent<PersistentDataManager>();
    world.Frame();
    GameData::Shared().Coins = 1234;
    for (auto _ : state) {
      // Changes the record on each pass, so no two saves in a row write the same game data.
      ++GameData::Shared().TotalScores;
      store.SaveGameData();
      store.SaveGameAnalyticsData();
    }
    hr::Log::ClearCapture();
  }
  hr::Prefs::Close();
  // With an error code, remove_all reports a failure there instead of throwing out of the
  // benchmark.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveBothRecords)->Unit(benchmark::kMicrosecond);

// The texts alone, without the store's file write.
void BM_WriteBothTexts(benchmark::State& state) {
  GameData::Shared().RestoreShipped();
  GA::Shared().RestoreShipped();
  for (auto _ : state) {
    // The texts are otherwise unused; DoNotOptimize keeps the compiler from dropping the work of
    // building them.
    benchmark::DoNotOptimize(savecodec::WriteGameData(GameData::Shared()));
    benchmark::DoNotOptimize(savecodec::WriteGA(GA::Shared()));
  }
}
BENCHMARK(BM_WriteBothTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
