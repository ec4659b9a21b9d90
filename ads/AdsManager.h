// The interface of one ad network adapter. The mediation manager holds one adapter per network
// and talks to both only through these eighteen operations.
#pragma once

#include "engine/inspect/Fields.h"
#include "sdk/BannerNetwork.h"

/// The screen orientation passed with app-open loads.
using ScreenOrientation = hr::sdk::bannernet::ScreenOrientation;

/// Inspectable, so that the runner reaches an adapter's fields through the mediation manager.
class AdsManager : public hr::Inspectable {
 public:
  AdsManager() = default;
  virtual ~AdsManager() = default;
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialLoaded() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void LoadRewarded() = 0;
  virtual bool IsRewardedLoaded() = 0;
  /// When the network reports the reward earned, the game's stored reward action runs.
  virtual void ShowRewarded() = 0;
  /// Records the banner position by index, then makes sure a banner exists.
  virtual void AssignBannerPosition(int PositionIndex) = 0;
  virtual void LoadBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void AssignBigBannerPosition(int PositionIndex) = 0;
  virtual void LoadBigBanner() = 0;
  virtual void ShowBigBanner() = 0;
  virtual void HideBigBanner() = 0;
  virtual void AssignAppOpenOrientation(ScreenOrientation Orientation) = 0;
  virtual void LoadAppOpen() = 0;
  virtual bool IsAppOpenLoaded() = 0;
  virtual void ShowAppOpen() = 0;
};
