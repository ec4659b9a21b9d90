/*
 * Checks that the objects made by CreateAdsObjects find each other and start the ad networks,
 * whether they are created by the first scene or before some other scene loads. It also fixes
 * their lifetimes: the manager moves to the persistent scene, while the server and consent objects
 * go away with the scene that made them.
 */
#include "ads/AdsSetup.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/ServerIntegrationManager.h"
#include "ads/UmpManager.h"
#include "engine/core/Scene.h"

namespace {

class AdsSetup : public hr::test::AdsWorld {
 protected:
  void TearDown() override {
    // Scenes registered by one case must not be found by the next; their lambdas are dropped
    // before the base class takes the world down.
    hr::SceneManager::ClearRegistry();
    AdsWorld::TearDown();
  }
};

TEST_F(AdsSetup, InTheFirstSceneTheManagerComesFirstAndTheOthersStayWithTheScene) {
  hr::SceneManager::Register("First", [] { MonetizationKorvend::CreateAdsObjects(); });
  hr::SceneManager::Register("Next", [] {});
  world->LoadSceneNow("First");
  RunFor(2);
  auto* m = MonetizationKorvend::MonetizationManager::instance.get();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->AD.BannerNetworkInitialized) << "the configuration found the manager and started the networks";
  EXPECT_EQ(m->gameObject().scene(), &world->persistentScene());
  ASSERT_TRUE(hr::FindObjectOfType<ServerIntegrationManager>());
  EXPECT_EQ(hr::FindObjectOfType<ServerIntegrationManager>()->gameObject().scene(), &world->activeScene());
  world->LoadSceneNow("Next");
  EXPECT_FALSE(hr::FindObjectOfType<ServerIntegrationManager>());
  EXPECT_FALSE(hr::FindObjectOfType<UmpManager>());
  EXPECT_TRUE(MonetizationKorvend::MonetizationManager::instance);
}

TEST_F(AdsSetup, StartingInAnotherSceneStillConfiguresTheAds) {
  hr::SceneManager::Register("MainMenu", [] {});
  // Here the objects exist before any registered scene is loaded, and both networks must still end
  // up initialised.
  MonetizationKorvend::CreateAdsObjects();
  world->LoadSceneNow("MainMenu");
  RunFor(2);
  auto* m = MonetizationKorvend::MonetizationManager::instance.get();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->AD.BannerNetworkInitialized);
  EXPECT_TRUE(m->AD.VideoNetworkInitialized);
}

}  // namespace
