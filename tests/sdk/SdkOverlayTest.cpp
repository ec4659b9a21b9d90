#include "sdk/SdkOverlay.h"

#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "sdk/BannerNetwork.h"

namespace hr::sdk {
namespace {

class Overlay : public test::SdkWorld {
 protected:
  void SetUp() override {
    SdkWorld::SetUp();
    Platform::SetHeadless(false);
    bannernet::Initialize(nullptr);
    RunFor(0.5);
  }
  static bool Active(const char* name) {
    GameObject* g = GameObject::Find(name);
    return g != nullptr && g->activeInHierarchy();
  }
};

TEST_F(Overlay, VisibleBannersAreDrawnAtTheirPlaceAndSize) {
  bannernet::BannerView top(bannernet::kSampleBanner, {320, 50}, bannernet::AdPosition::TopRight);
  bannernet::BannerView hidden(bannernet::kSampleBanner, {300, 250}, bannernet::AdPosition::BottomLeft);
  hidden.Hide();
  Frames(1);
  ASSERT_TRUE(Active("SdkBanner0"));
  EXPECT_FALSE(Active("SdkBanner1"));
  auto* rect = GameObject::Find("SdkBanner0")->GetComponent<RectTransform>();
  const UiRect r = rect->WorldRect();
  EXPECT_FLOAT_EQ(r.max.x, kReferenceSize.x);
  EXPECT_FLOAT_EQ(r.min.y, 0.0f);
  EXPECT_FLOAT_EQ(r.size().x, 320 * SdkOverlay::kBannerScale);
  top.Hide();
  Frames(1);
  EXPECT_FALSE(Active("SdkBanner0"));
}

TEST_F(Overlay, ARewardedVideoCountsDownAndItsCloseButtonEndsIt) {
  std::shared_ptr<bannernet::RewardedAd> ad;
  bannernet::RewardedAd::Load(bannernet::kSampleRewarded, {},
                              [&](std::shared_ptr<bannernet::RewardedAd> a, std::optional<bannernet::AdError>) { ad = a; });
  RunFor(1.0);
  ASSERT_TRUE(ad);
  bool rewarded = false, closed = false;
  ad->onFullScreenContentClosed = [&] { closed = true; };
  ad->Show([&](const bannernet::Reward&) { rewarded = true; });
  Frames(1);
  ASSERT_TRUE(Active("SdkAdOverlay"));
  EXPECT_NE(GameObject::Find("SdkAdLabel")->GetComponent<Text>()->text.find("reward in 5 s"), std::string::npos);
  RunFor(2.0);
  EXPECT_NE(GameObject::Find("SdkAdLabel")->GetComponent<Text>()->text.find("reward in 3 s"), std::string::npos);
  ASSERT_TRUE(GameObject::Find("SdkAdClose")->GetComponent<Button>()->Click());
  Frames(2);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(rewarded) << "closed before the end";
  EXPECT_FALSE(Active("SdkAdOverlay"));
}

TEST_F(Overlay, HeadlessRunsDrawNothing) {
  Platform::SetHeadless(true);
  world.reset();
  world = std::make_unique<World>();
  bannernet::Initialize(nullptr);
  RunFor(0.5);
  bannernet::BannerView view(bannernet::kSampleBanner, {320, 50}, bannernet::AdPosition::Top);
  Frames(2);
  EXPECT_EQ(GameObject::Find("SdkOverlay"), nullptr);
}

}  // namespace
}  // namespace hr::sdk
