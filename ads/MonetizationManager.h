// The one global component through which the game shows ads. It owns the ads configuration and
// the ads state, creates the network adapters once the configuration is in (OnInitialization),
// serves interstitials and rewarded videos from the configured first choice with a fallback to the
// second, keeps the banner and the big banner of the banner network loaded and shows or hides
// them on request, and shows an app-open ad on return to the foreground. Survives scene changes.
// It is the game's ads service: the game manager's hooks reach it through ServiceRequests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsInspect.h"
#include "ads/AdsManager.h"
#include "ads/KorvendMonetization/AdsData.h"
#include "ads/KorvendMonetization/MonetizationData.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ServiceRequests.h"
#include "sdk/BannerNetwork.h"

class BannerNetworkMonetization;
class VideoNetworkMonetization;

namespace MonetizationKorvend {

class MonetizationManager final : public hr::Component, public AdsRequests {
  HR_COMPONENT(MonetizationManager)

 public:
  static inline hr::Ref<MonetizationManager> instance;

  KorvendMonetization::MonetizationData MData;
  KorvendMonetization::AdsData AD;
  std::string VideoGameId = "hornrush-video";
  std::string VideoInt = "Interstitial";
  std::string BannerNetInt = "hornrush/interstitial";
  std::string VideoRew = "Rewarded";
  std::string BannerNetRew = "hornrush/rewarded";
  std::string BannerNetB = "hornrush/banner";
  std::int32_t BW = 320;
  std::int32_t BH = 50;
  /// Banner position index: 0 top left, 1 top centre, 2 top right, 3 bottom left, 4 bottom centre,
  /// 5 bottom right.
  std::int32_t BPos = 1;
  std::string BannerNetBB = "hornrush/big-banner";
  std::int32_t BBW = 300;
  std::int32_t BBH = 250;
  /// Big-banner position index: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
  std::int32_t BBPos = 0;
  std::string BannerNetAppOpen = "hornrush/app-open";
  ScreenOrientation AppOpenOrientation = ScreenOrientation::LandscapeLeft;
  const std::string ITID = hr::sdk::bannernet::kSampleInterstitial;
  const std::string RTID = hr::sdk::bannernet::kSampleRewarded;
  const std::string BTID = hr::sdk::bannernet::kSampleBanner;
  const std::string BBTID = hr::sdk::bannernet::kSampleBanner;
  const std::string AppOpenTestID = hr::sdk::bannernet::kSampleAppOpen;
  std::shared_ptr<AdsManager> bannerNet;
  std::shared_ptr<BannerNetworkMonetization> AppOpen;
  std::shared_ptr<AdsManager> videoNet;

  void Awake() override;
  void OnDestroy() override;

  /// Creates the adapters and starts both networks from MData.
  void OnInitialization();
  void ShowInterstitial(bool AdCheck) override;
  void ShowRewarded() override;
  void ShowBanner(bool BannerCheck) override;
  void HideBanner() override;
  void ShowBigBanner(bool BannerCheck) override;
  void HideBigBanner() override;
  void BannerPriority(std::int32_t comingIndex);
  void OnBannerLoadFail(std::int32_t comingIndex);
  void BigBannerPriority(std::int32_t comingIndex);
  void OnBigBannerLoadFail(std::int32_t comingIndex);
  void OnVideoNetworkInitialized();
  void LoadInterstitialMediation(std::int32_t type, bool LoadStatus);
  void LoadRewardedVideoMediation(std::int32_t type, bool LoadStatus);
  void ShowBanner(std::int32_t comingPriorityIndex);
  void JustHideBanner(std::int32_t comingPriorityIndex);
  void ShowBigBanner(std::int32_t comingPriorityIndex);
  void JustHideBigBanner(std::int32_t comingPriorityIndex);

  /// Whether the banner network's banner or big banner is on screen now.
  bool BannerVisible() const;
  bool BigBannerVisible() const;

  hr::Inspectable* InspectMData() { return &mdataView_; }
  hr::Inspectable* InspectAD() { return &adView_; }

  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

  void OnBannerNetworkInitialized();
  bool SwitchInterstitial(std::int32_t Priority);
  bool SwitchRewarded(std::int32_t Priority);
  void PrioritySettingInterstitial();
  void PrioritySettingRewarded();
  hr::Routine LoadBanner(std::int32_t type, bool LoadStatus);
  hr::Routine LoadBigBanner(std::int32_t type, bool LoadStatus);
  // The banner upkeep starts itself anew from here: clang takes a coroutine that names itself for
  // endless recursion, though each call only makes a new routine.
  void Restart(hr::Routine (MonetizationManager::*upkeep)(std::int32_t, bool));
  void LoadAppOpen();
  void OnAppStateChanged(bool foreground);

  /// Seconds of game time between two banner upkeep passes.
  static constexpr float kBannerUpkeepSeconds = 20.0f;

 private:
  AdsManager* AdapterFor(std::int32_t Priority);
  std::vector<int> appStateTokens_;
  MonetizationDataView mdataView_{MData};
  AdsDataView adView_{AD};
};

}  // namespace MonetizationKorvend
