// Adapter between the mediation manager and the video network: one interstitial and one rewarded
// placement, a ready flag per placement, and the reward action for a rewarded show that the network
// reports completed. It never reloads by itself: a loaded placement is shown again as it is.
// Create() starts the network's initialisation; the adapter is its own listener for everything.
#pragma once
#include <memory>
#include <string>

#include "ads/AdsManager.h"
#include "sdk/VideoNetwork.h"

class VideoNetworkMonetization final : public AdsManager,
                                       public hr::sdk::videonet::InitializationListener,
                                       public hr::sdk::videonet::LoadListener,
                                       public hr::sdk::videonet::ShowListener,
                                       public std::enable_shared_from_this<VideoNetworkMonetization> {
 public:
  /// Builds the adapter and starts the network with `VideoGameId`, in test mode when `isTesting`.
  static std::shared_ptr<VideoNetworkMonetization> Create(const std::string& VideoGameId, std::string IntID,
                                                          std::string RewID, bool isTesting);
  VideoNetworkMonetization(std::string IntID, std::string RewID);

  std::string InterstitialPlacementId;
  std::string RewardedPlacementId;
  bool isInterstitialReady = false;
  bool isRewardedReady = false;

  void LoadInterstitial() override;
  bool IsInterstitialLoaded() override { return isInterstitialReady; }
  void ShowInterstitial() override;
  void LoadRewarded() override;
  bool IsRewardedLoaded() override { return isRewardedReady; }
  void ShowRewarded() override;
  void AssignBannerPosition(int) override {}
  void LoadBanner() override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  void AssignBigBannerPosition(int) override {}
  void LoadBigBanner() override {}
  void ShowBigBanner() override {}
  void HideBigBanner() override {}
  void AssignAppOpenOrientation(ScreenOrientation) override {}
  void LoadAppOpen() override {}
  bool IsAppOpenLoaded() override { return false; }
  void ShowAppOpen() override {}

  void OnInitializationComplete() override;
  void OnInitializationFailed(hr::sdk::videonet::InitializationError error, const std::string& message) override;
  void OnPlacementLoaded(const std::string& placementId) override;
  void OnPlacementFailedToLoad(const std::string& placementId, hr::sdk::videonet::LoadError error,
                               const std::string& message) override;
  void OnShowFailure(const std::string& placementId, hr::sdk::videonet::ShowError error,
                     const std::string& message) override;
  void OnShowStart(const std::string& placementId) override;
  void OnShowClick(const std::string& placementId) override;
  void OnShowComplete(const std::string& placementId, hr::sdk::videonet::ShowCompletionState state) override;

  const char* TypeName() const override { return "VideoNetworkMonetization"; }
  void Fields(hr::FieldList& fields) override;
};
