// A fresh game for one test: its own world, an empty data directory with the preferences store
// opened on it, the shared records at their shipped values and the game's scenes registered.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/GameData.h"
#include "scenes/GameScenes.h"
#include "sdk/analytics/AnalyticsService.h"
#include "support/TempDir.h"

namespace spinetest {

/// Puts the process-wide game state back to a fresh start with data in dir (empty: none).
inline void FreshGameState(const std::filesystem::path& dir) {
  hr::Log::ClearCapture();
  hr::Log::SetEchoLevel(hr::LogLevel::Error);
  hr::Platform::Reset();
  hr::Platform::SetDataDirectory(dir);
  hr::Prefs::Close();
  if (!dir.empty()) (void)hr::Prefs::Open(dir);
  hr::game::ResetSharedState();
  hr::SceneManager::ClearRegistry();
  hr::game::RegisterGameScenes();
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SpineWorld {
 public:
  explicit SpineWorld(bool withDataDir = true) { FreshGameState(withDataDir ? dir_.path() : std::filesystem::path()); }
  ~SpineWorld() {
    world_.reset();
    hr::Prefs::Close();
    hr::Platform::SetDataDirectory({});
  }

  hr::World& world() { return *world_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

  /// Runs frames until the game clock has advanced by seconds (a safety cap on frames).
  void RunFor(double seconds) {
    const double end = hr::Time::time + seconds - 1e-9;
    for (int guard = 0; hr::Time::time < end && guard < 10'000'000; ++guard) world_->Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Frame();
  }
  /// Quits as the player would and runs the frame in which the quit notifications go out.
  void Quit() {
    world_->Quit();
    world_->Frame();
  }
  /// Ends this world and starts a new one on the same data directory, as a second run would.
  void Restart() {
    world_.reset();
    FreshGameState(dir_.path());
    world_ = std::make_unique<hr::World>();
  }

 private:
  hrtest::TempDir dir_;
  std::unique_ptr<hr::World> world_ = std::make_unique<hr::World>();
};

inline std::vector<std::string> LogLines(hr::LogLevel level) {
  std::vector<std::string> out;
  for (const auto& l : hr::Log::Lines())
    if (l.level == level) out.push_back(l.text);
  return out;
}

inline int CountLog(std::string_view part) {
  int n = 0;
  for (const auto& l : hr::Log::Lines())
    if (l.text.find(part) != std::string::npos) ++n;
  return n;
}

inline bool HasLog(std::string_view part) { return CountLog(part) > 0; }

}  // namespace spinetest
