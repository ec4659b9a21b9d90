// Adapter between the mediation manager and the banner network: interstitial, rewarded, banner,
// big banner and app-open. Reloads a full-screen ad after it closes or fails to show, reports
// banner load results by its source number, and runs the stored reward action on an earned reward.
// Owned through a shared pointer, so that answers arriving after it is replaced are dropped.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "sdk/BannerNetwork.h"
#include "sdk/SdkState.h"

class BannerNetworkMonetization final : public AdsManager,
                                        public std::enable_shared_from_this<BannerNetworkMonetization> {
 public:
  using Clock = hr::sdk::SdkState::Clock;

  /// Sent with every interstitial, rewarded, banner and big-banner request.
  static constexpr const char* kKeyword = "hornrush-engine-integration";
  /// How long a loaded app-open ad stays fresh.
  static constexpr std::chrono::hours kAppOpenLifetime{4};

  /// The app-open adapter: only its app-open id is set.
  explicit BannerNetworkMonetization(std::string AppOpenId);
  BannerNetworkMonetization(std::string IntId, std::string RewId, std::string BanId, std::string BigBanId,
                            std::int32_t BanW, std::int32_t BanH, std::int32_t BigBanW, std::int32_t BigBanH,
                            std::int32_t Number);

  std::string InterstitialAdID;
  std::string RewardedAdID;
  std::string BannerAdId;
  std::string BigBannerAdId;
  std::string AppOpenAdId;
  std::shared_ptr<hr::sdk::bannernet::InterstitialAd> interstitialAd;
  std::shared_ptr<hr::sdk::bannernet::RewardedAd> rewardedAd;
  std::unique_ptr<hr::sdk::bannernet::BannerView> bannerAd;
  std::unique_ptr<hr::sdk::bannernet::BannerView> bigbannerAd;
  std::shared_ptr<hr::sdk::bannernet::AppOpenAd> appOpenAd;
  /// When the loaded app-open ad counts as expired (device clock).
  Clock::time_point AppOpenLoadTime{};
  std::int32_t BannerWidth = 0;
  std::int32_t BannerHeight = 0;
  std::int32_t MyNumber = 0;
  std::int32_t BigBannerWidth = 0;
  std::int32_t BigBannerHeight = 0;
  hr::sdk::bannernet::AdPosition BannerAdPositions = hr::sdk::bannernet::AdPosition::Bottom;
  hr::sdk::bannernet::AdPosition BigBannerAdPositions = hr::sdk::bannernet::AdPosition::Bottom;
  ScreenOrientation AppOpenOrientation = ScreenOrientation::AutoRotation;

  void LoadInterstitial() override;
  bool IsInterstitialLoaded() override;
  void ShowInterstitial() override;
  void LoadRewarded() override;
  bool IsRewardedLoaded() override;
  void ShowRewarded() override;
  void AssignBannerPosition(int PositionIndex) override;
  void LoadBanner() override;
  void ShowBanner() override;
  void HideBanner() override;
  void AssignBigBannerPosition(int PositionIndex) override;
  void LoadBigBanner() override;
  void ShowBigBanner() override;
  void HideBigBanner() override;
  void AssignAppOpenOrientation(ScreenOrientation Orientation) override;
  void LoadAppOpen() override;
  bool IsAppOpenLoaded() override;
  void ShowAppOpen() override;

  const char* TypeName() const override { return "BannerNetworkMonetization"; }
  void Fields(hr::FieldList& fields) override;

 private:
  template <class Ad>
  void RegisterFullScreenHandlers(Ad& ad, void (BannerNetworkMonetization::*reload)());
};
