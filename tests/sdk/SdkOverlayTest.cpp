/*
 * Checks what the SDK draws over the game in a window: banners at their positions, and the
 * full-screen ad with its countdown and close button. The tests change the ad network's state, run
 * a frame so that the overlay follows it, and then find the overlay's objects by name. One test
 * needs no world and checks the placement arithmetic alone.
 */
#include "sdk/SdkOverlay.h"

#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "sdk/BannerNetwork.h"
#include "sdk/BannerPlacement.h"

namespace hr::sdk {
namespace {

class Overlay : public test::SdkWorld {
 protected:
  // The base SetUp resets the platform, so headless mode is switched off after it. The half second
  // lets initialisation finish before a test loads an ad.
  void SetUp() override {
    SdkWorld::SetUp();
    Platform::SetHeadless(false);
    bannernet::Initialize(nullptr);
    RunFor(0.5);
  }
  // An object that was never created and one that is inactive both count as not active.
  static bool Active(const char* name) {
    GameObject* g = GameObject::Find(name);
    return g != nullptr && g->activeInHierarchy();
  }
};

TEST_F(Overlay, VisibleBannersAreDrawnAtTheirPlaceAndSize) {
  bannernet::BannerView top(bannernet::kSampleBanner, {320, 50}, bannernet::AdPosition::TopRight);
  bannernet::BannerView hidden(bannernet::kSampleBanner, {300, 250}, bannernet::AdPosition::BottomLeft);
  // A hidden view takes no overlay object, so one visible banner leaves SdkBanner1 absent or
  // inactive. Neither view has loaded an ad: creating a view is enough for it to be drawn.
  hidden.Hide();
  Frames(1);
  ASSERT_TRUE(Active("SdkBanner0"));
  EXPECT_FALSE(Active("SdkBanner1"));
  auto* rect = GameObject::Find("SdkBanner0")->GetComponent<RectTransform>();
  const UiRect r = rect->WorldRect();
  // The top right position means that the right edge meets the frame's full width and the top edge
  // is at 0, as y grows downwards.
  EXPECT_FLOAT_EQ(r.max.x, kReferenceSize.x);
  EXPECT_FLOAT_EQ(r.min.y, 0.0f);
  EXPECT_FLOAT_EQ(r.size().x, 320 * kBannerScale);
  top.Hide();
  Frames(1);
  EXPECT_FALSE(Active("SdkBanner0"));
}

TEST_F(Overlay, ARewardedVideoCountsDownAndItsCloseButtonEndsIt) {
  std::shared_ptr<bannernet::RewardedAd> ad;
  bannernet::RewardedAd::Load(
      bannernet::kSampleRewarded, {},
      [&](std::shared_ptr<bannernet::RewardedAd> a, std::optional<bannernet::AdError>) { ad = a; });
  RunFor(1.0);
  ASSERT_TRUE(ad);
  bool rewarded = false, closed = false;
  ad->onFullScreenContentClosed = [&] { closed = true; };
  ad->Show([&](const bannernet::Reward&) { rewarded = true; });
  Frames(1);
  ASSERT_TRUE(Active("SdkAdOverlay"));
  EXPECT_NE(GameObject::Find("SdkAdLabel")->GetComponent<Text>()->text.find("reward in 5 s"), std::string::npos);
  // Two seconds after the label read 5 it must read 3.
  RunFor(2.0);
  EXPECT_NE(GameObject::Find("SdkAdLabel")->GetComponent<Text>()->text.find("reward in 3 s"), std::string::npos);
  // Clicks the real button, so the path from the widget to the ad's closed callback is covered as
  // well. About 3 s remain, so no reward is due.
  ASSERT_TRUE(GameObject::Find("SdkAdClose")->GetComponent<Button>()->Click());
  Frames(2);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(rewarded) << "closed before the end";
  EXPECT_FALSE(Active("SdkAdOverlay"));
}

TEST_F(Overlay, AFullScreenAdDrawsAboveTheBigBannerAndTakesThePointer) {
  bannernet::BannerView big(bannernet::kSampleBanner, {300, 250}, bannernet::AdPosition::BottomLeft);
  std::shared_ptr<bannernet::InterstitialAd> ad;
  bannernet::InterstitialAd::Load(
      bannernet::kSampleInterstitial, {},
      [&](std::shared_ptr<bannernet::InterstitialAd> a, std::optional<bannernet::AdError>) { ad = a; });
  RunFor(1.0);
  ASSERT_TRUE(ad);
  ad->Show();
  Frames(1);
  ASSERT_TRUE(Active("SdkAdOverlay"));
  ASSERT_TRUE(Active("SdkBanner0"));
  const auto order = UISystem::DrawOrder();
  // Gives an object's place in the draw order, or -1 if it isn't there. The check for at least 0
  // below matters, because a missing banner would otherwise pass as drawn beneath the overlay.
  auto at = [&](const char* name) {
    for (std::size_t i = 0; i < order.size(); ++i)
      if (order[i]->gameObject().name == name) return static_cast<long>(i);
    return -1L;
  };
  ASSERT_GE(at("SdkBanner0"), 0);
  EXPECT_GT(at("SdkAdOverlay"), at("SdkBanner0")) << "drawn later, so on top";
  const UiRect banner = GameObject::Find("SdkBanner0")->GetComponent<RectTransform>()->ScreenRect();
  // The point lies inside the banner, yet the hit must be the overlay, so a click there cannot
  // reach the banner.
  EXPECT_EQ(&UISystem::GraphicAt(banner.center())->gameObject(), GameObject::Find("SdkAdOverlay"));
  EXPECT_FLOAT_EQ(GameObject::Find("SdkAdOverlay")->GetComponent<Image>()->color.a, 1.0f)
      << "nothing of the game shows through a full-screen ad";
  // The ads' own canvases are not the game's interface.
  for (const WidgetInfo& w : UISystem::VisibleWidgets()) ADD_FAILURE() << "listed: " << w.name;
}

TEST(BannerPlacement, BannersSitInTheirCornerOfTheLayoutRectAtEveryShape) {
  struct Case {
    bannernet::AdPosition position;
    int w, h;
    glm::vec2 min;  // reference frame
  };
  UiScreen::SetPixelSize(1920, 1080);
  // Banners are drawn at twice their size. 320 becomes 640, centred at (1920 - 640) / 2 = 640; 300
  // x 250 becomes 600 x 500, so at the bottom right it starts at 1920 - 600 = 1320 and 1080 - 500
  // = 580.
  const Case wide[] = {
      {bannernet::AdPosition::Top, 320, 50, {640, 0}},
      {bannernet::AdPosition::BottomLeft, 300, 250, {0, 580}},
      {bannernet::AdPosition::BottomRight, 300, 250, {1320, 580}},
      {bannernet::AdPosition::TopLeft, 300, 250, {0, 0}},
  };
  for (const Case& c : wide) {
    const UiRect r = UiScreen::ToReference(BannerLayoutRect(static_cast<int>(c.position), c.w, c.h));
    EXPECT_NEAR(r.min.x, c.min.x, 0.01f);
    EXPECT_NEAR(r.min.y, c.min.y, 0.01f);
    EXPECT_NEAR(r.size().x, static_cast<float>(c.w) * kBannerScale, 0.01f);
  }
  // At 4:3 the big banner keeps its shape: 600 x 500 layout units are 600 x 375 of the frame.
  UiScreen::SetPixelSize(800, 600);
  // At 4:3 a layout 1920 wide is 1440 high, so 500 units of it are 500 * 1080 / 1440 = 375 of the
  // reference frame.
  const UiRect big =
      UiScreen::ToReference(BannerLayoutRect(static_cast<int>(bannernet::AdPosition::BottomLeft), 300, 250));
  // The pixel size is global, so it is put back for later tests. The rectangle has already been
  // converted and is not affected.
  UiScreen::SetPixelSize(1920, 1080);
  EXPECT_NEAR(big.size().x, 600.0f, 0.01f);
  EXPECT_NEAR(big.size().y, 375.0f, 0.01f);
  EXPECT_NEAR(big.max.y, 1080.0f, 0.01f);
}

TEST_F(Overlay, HeadlessRunsDrawNothing) {
  Platform::SetHeadless(true);
  // The fixture's world began in windowed mode, so a new one is made after the switch and the
  // network is initialised again in it.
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
