// A fresh game for one menu test: its own world on an empty data directory, the shared records at
// their shipped values after the first-run reset, the long-lived managers, an ads service that
// records what it is asked, and the menu scenes registered ("Loading" stays empty here, so a
// forward move stops there).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/GameAnalyticsManager.h"
#include "audio/SoundManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/PersistentDataManager.h"
#include "game/ServiceRequests.h"
#include "scenes/MenuScenes.h"
#include "sdk/analytics/AnalyticsService.h"
#include "support/TempDir.h"

namespace menutest {

using Calls = std::vector<std::string>;

class RecordingAds : public hr::Component, public AdsRequests {
  HR_COMPONENT(RecordingAds)

 public:
  Calls calls;
  void Awake() override { ServiceRequests::RegisterAds(*this, *this); }
  void ShowBanner(bool) override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowBigBanner(bool) override { calls.push_back("ShowBigBanner"); }
  void HideBigBanner() override { calls.push_back("HideBigBanner"); }
  void ShowInterstitial(bool) override { calls.push_back("ShowInterstitial"); }
  void ShowRewarded() override { calls.push_back("ShowRewarded"); }
  /// The calls since the last Take.
  Calls Take() { return std::exchange(calls, {}); }
};

class MenuWorld : public ::testing::Test {
 protected:
  MenuWorld() { Boot(); }
  ~MenuWorld() override {
    world_.reset();
    hr::Prefs::Close();
    hr::Platform::Reset();
    hr::Platform::SetDataDirectory({});
    hr::SceneManager::ClearRegistry();
  }

  /// Ends this run and starts a second one on the same data directory.
  void Restart() {
    world_.reset();
    Boot();
  }

  /// Loads a scene now and runs one frame so that its Start has run.
  void Enter(const std::string& scene) {
    world_->LoadSceneNow(scene);
    world_->Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world_->Frame();
  }
  std::string Scene() const { return hr::SceneManager::GetActiveScene().name; }

  static hr::GameObject& Object(std::string_view name) {
    hr::GameObject* g = hr::GameObject::Find(name);
    if (!g) throw std::runtime_error("no object " + std::string(name));
    return *g;
  }
  static bool Active(std::string_view name) { return Object(name).activeInHierarchy(); }
  static hr::Button& ButtonOf(std::string_view name) {
    hr::Button* b = Object(name).GetComponent<hr::Button>();
    if (!b) throw std::runtime_error("no button on " + std::string(name));
    return *b;
  }
  /// Presses a button as the player would; false when it cannot be pressed.
  static bool Press(std::string_view name) { return ButtonOf(name).Click(); }
  static std::string TextOf(std::string_view name) { return Object(name).GetComponent<hr::Text>()->text; }

  /// Clips played since the start of the run whose name contains part.
  int Played(std::string_view part) const {
    const auto log = world_->GetSystem<hr::AudioSystem>().playLog();
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; }));
  }
  static int Logged(std::string_view part) {
    int n = 0;
    for (const auto& l : hr::Log::Lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }

  GameManager& gm() { return *GameManager::instance; }
  GameData& data() { return GameData::Shared(); }
  RecordingAds& ads() { return *ads_; }
  hr::World& world() { return *world_; }
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  void Boot() {
    hr::Time::Reset();
    hr::Input::Reset();
    hr::Log::ClearCapture();
    hr::Log::SetEchoLevel(hr::LogLevel::Error);
    hr::Platform::Reset();
    hr::Platform::SetDataDirectory(dir_.path());
    hr::Prefs::Close();
    (void)hr::Prefs::Open(dir_.path());
    GameData::Shared().RestoreShipped();
    GA::Shared().RestoreShipped();
    SoundManager::ResetStatics();
    sdk::AnalyticsService::Reset();
    hr::SceneManager::ClearRegistry();
    hr::SceneManager::Register("Loading", [] {});
    hr::SceneManager::Register("MainMenu", hr::game::BuildMainMenuScene);
    hr::SceneManager::Register("ModeSelection", hr::game::BuildModeSelectionScene);
    hr::SceneManager::Register("LevelSelection", hr::game::BuildLevelSelectionScene);
    hr::SceneManager::Register("BullSelection", hr::game::BuildBullSelectionScene);
    world_ = std::make_unique<hr::World>();
    hr::GameObject::Create("GameManager").AddComponent<GameManager>();
    hr::GameObject::Create("PersistentDataManager").AddComponent<PersistentDataManager>();
    hr::GameObject::Create("GameAnalyticsManager").AddComponent<GameAnalyticsTalvorin::GameAnalyticsManager>();
    auto& ads = hr::GameObject::Create("RecordingAds").AddComponent<RecordingAds>();
    hr::GameObject::DontDestroyOnLoad(ads.gameObject());
    ads_ = &ads;
    // The save store loads in its Start; the splash's first-run reset follows on a fresh install.
    world_->Frame();
    GameData::Shared().ResetForFirstRun();
  }

  hrtest::TempDir dir_;
  std::unique_ptr<hr::World> world_;
  hr::Ref<RecordingAds> ads_;
};

}  // namespace menutest
