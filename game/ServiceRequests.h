// The requests the game sends to its services (ads, analytics). A service implements its
// interface on its long-lived component and registers itself when it comes up; until one has
// registered, and once its object is gone, every request does nothing. Nothing is returned and
// nothing is reported back: a reward comes back later through GameManager::OnWatchVideoSuccess.
// The interfaces live here, below the services, so that game/ never includes ads/ or analytics/.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class AdsRequests {
 public:
  virtual ~AdsRequests() = default;
  virtual void ShowBanner(bool BannerCheck) = 0;
  virtual void HideBanner() = 0;
  virtual void ShowBigBanner(bool BannerCheck) = 0;
  virtual void HideBigBanner() = 0;
  virtual void ShowInterstitial(bool AdCheck) = 0;
  virtual void ShowRewarded() = 0;
};

/// The progression events the game reports; the service decides which are sent once only.
class AnalyticsRequests {
 public:
  virtual ~AnalyticsRequests() = default;
  virtual void GA_FirstLoading() = 0;
  virtual void GA_MainMenu() = 0;
  virtual void GA_ModeSelection() = 0;
  virtual void GA_LevelSelection() = 0;
  virtual void GA_GamePlayStart() = 0;
  virtual void GA_LevelComplete() = 0;
  virtual void GA_LevelFail() = 0;
};

namespace ServiceRequests {

/// Makes service the ads service for as long as owner lives (the latest registration wins).
void RegisterAds(hr::Component& owner, AdsRequests& service);
/// Drops the registration if owner holds it.
void UnregisterAds(const hr::Component& owner);
/// The live ads service, or null.
AdsRequests* Ads();

/// The same three for the analytics service.
void RegisterAnalytics(hr::Component& owner, AnalyticsRequests& service);
void UnregisterAnalytics(const hr::Component& owner);
AnalyticsRequests* Analytics();

}  // namespace ServiceRequests
