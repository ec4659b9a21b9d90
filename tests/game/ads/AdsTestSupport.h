// A fresh world with a mediation manager whose configuration the case fills, the stand-ins set
// up by `sdk` settings, and a counter of reward actions run.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/MonetizationManager.h"
#include "ads/RewardBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "game/GameManager.h"
#include "sdk/SdkControl.h"
#include "sdk/SdkState.h"

namespace hr::test {

/// The screen that asks for a rewarded video.
class RewardScreen : public Component {
  HR_COMPONENT(RewardScreen)
};

class AdsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Reset();
    NewWorld();
  }
  void TearDown() override {
    world.reset();
    Platform::Reset();
  }
  /// A fresh world with a game manager holding a reward action that counts its runs.
  void NewWorld() {
    world.reset();
    world = std::make_unique<World>();
    auto& gm = GameObject::Create("GameManager").AddComponent<GameManager>();
    screen = &GameObject::Create("Screen").AddComponent<RewardScreen>();
    gm.RewardedAd(*screen, [this] { ++rewards; });
    rewards = 0;
  }

  /// The manager as the first scene creates it; its configuration is then the case's to fill.
  MonetizationKorvend::MonetizationManager& CreateManager() {
    auto& go = GameObject::Create("MonetizationManager");
    auto& m = go.AddComponent<MonetizationKorvend::MonetizationManager>();
    world->Frame();
    return m;
  }
  /// The configuration of an empty document: banner network first, everything switched on.
  static void Defaults(KorvendMonetization::MonetizationData& d) {
    d.PI1 = d.PR1 = d.PB1 = d.PBB1 = 1;
    d.PI2 = d.PR2 = 0;
    d.RewardedVideo = d.AppOpen = true;
  }
  void Sdk(const char* key, const char* value) { ASSERT_EQ(sdk::ApplySdkSetting(key, value), "") << key; }
  /// Starts both networks and lets initialisation and the first loads finish.
  void StartAndLoad(MonetizationKorvend::MonetizationManager& m) {
    m.OnInitialization();
    RunFor(2.0);
  }
  void RunFor(double seconds) {
    const double until = Time::unscaledTime + seconds;
    while (Time::unscaledTime + 1e-9 < until) world->Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame();
  }
  const std::vector<std::string>& shown() { return sdk::ShownAds(); }

  std::unique_ptr<World> world;
  int rewards = 0;
  RewardScreen* screen = nullptr;
};

}  // namespace hr::test
