/*
 * Turns the mediation manager's calls into banner network requests and feeds the network's answers
 * back. Full-screen ads form a cycle: a load stores the ad and attaches handlers, and closing it
 * or failing to show it starts the next load. Banner views are created once, kept hidden, and
 * report their load results to the manager by source number. Full-screen callbacks hold the
 * adapter weakly, so the object must be owned by a shared pointer before a load is started.
 */
#include "ads/BannerNetworkMonetization.h"

#include "ads/MonetizationManager.h"
#include "ads/RewardBridge.h"

namespace bn = hr::sdk::bannernet;

namespace {

// Used by all formats except app-open, which sends an empty request.
bn::AdRequest RequestWithKeyword() { return bn::AdRequest{{BannerNetworkMonetization::kKeyword}}; }

}  // namespace

// The other ids stay empty and the sizes and source number stay 0, so this adapter is meant for
// the app-open calls only.
BannerNetworkMonetization::BannerNetworkMonetization(std::string AppOpenId) : AppOpenAdId(std::move(AppOpenId)) {}

// AppOpenAdId stays empty here; app-open ads go through a separate adapter built with the other
// constructor.
BannerNetworkMonetization::BannerNetworkMonetization(std::string IntId, std::string RewId, std::string BanId,
                                                     std::string BigBanId, std::int32_t BanW, std::int32_t BanH,
                                                     std::int32_t BigBanW, std::int32_t BigBanH, std::int32_t Number)
    : InterstitialAdID(std::move(IntId)),
      RewardedAdID(std::move(RewId)),
      BannerAdId(std::move(BanId)),
      BigBannerAdId(std::move(BigBanId)),
      BannerWidth(BanW),
      BannerHeight(BanH),
      MyNumber(Number),
      BigBannerWidth(BigBanW),
      BigBannerHeight(BigBanH) {}

// Points both endings of a full-screen ad at the same reload method. The adapter owns the ad and
// the ad owns these handlers, so a strong capture would be a cycle that keeps both alive; the weak
// pointer avoids it and turns the handlers into no-ops once the adapter is gone.
template <class Ad>
void BannerNetworkMonetization::RegisterFullScreenHandlers(Ad& ad, void (BannerNetworkMonetization::*reload)()) {
  std::weak_ptr<BannerNetworkMonetization> weak = weak_from_this();
  ad.onFullScreenContentClosed = [weak, reload] {
    if (auto self = weak.lock()) ((*self).*reload)();
  };
  // A failed show is treated like a close: the ad is replaced by a fresh load.
  ad.onFullScreenContentFailed = [weak, reload](const bn::AdError&) {
    if (auto self = weak.lock()) ((*self).*reload)();
  };
}

void BannerNetworkMonetization::LoadInterstitial() {
  // The old ad goes before the request is sent, so IsInterstitialLoaded answers false until the
  // new one arrives.
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  std::weak_ptr<BannerNetworkMonetization> weak = weak_from_this();
  bn::InterstitialAd::Load(
      InterstitialAdID, RequestWithKeyword(),
      [weak](const std::shared_ptr<bn::InterstitialAd>& ad, const std::optional<bn::AdError>& error) {
        auto self = weak.lock();
        // A failed load leaves interstitialAd null, and an answer for a replaced adapter is
        // dropped.
        if (!self || !ad || error) return;
        self->interstitialAd = ad;
        // Handlers are attached to each ad object, so every newly loaded ad has to be given its
        // own for the reload cycle to continue.
        self->RegisterFullScreenHandlers(*ad, &BannerNetworkMonetization::LoadInterstitial);
      });
}

bool BannerNetworkMonetization::IsInterstitialLoaded() { return interstitialAd && interstitialAd->CanShowAd(); }

void BannerNetworkMonetization::ShowInterstitial() {
  if (interstitialAd) interstitialAd->Show();
}

// Same cycle as LoadInterstitial, with the rewarded id and LoadRewarded as the reload step.
void BannerNetworkMonetization::LoadRewarded() {
  if (rewardedAd) {
    rewardedAd->Destroy();
    rewardedAd.reset();
  }
  std::weak_ptr<BannerNetworkMonetization> weak = weak_from_this();
  bn::RewardedAd::Load(RewardedAdID, RequestWithKeyword(),
                       [weak](const std::shared_ptr<bn::RewardedAd>& ad, const std::optional<bn::AdError>& error) {
                         auto self = weak.lock();
                         if (!self || !ad || error) return;
                         self->rewardedAd = ad;
                         self->RegisterFullScreenHandlers(*ad, &BannerNetworkMonetization::LoadRewarded);
                       });
}

bool BannerNetworkMonetization::IsRewardedLoaded() { return rewardedAd && rewardedAd->CanShowAd(); }

// The reward action runs from the network's reward callback, not from the call to show. With no ad
// loaded, nothing is shown and no reward is given.
void BannerNetworkMonetization::ShowRewarded() {
  // The reward's type and amount do not matter to the game.
  if (rewardedAd) rewardedAd->Show([](const bn::Reward&) { MonetizationKorvend::RunRewardedFunc(); });
}

// The index selects from six places; CreateAdsObjects sets BPos to 1, which gives Top. An index
// outside 0 to 5 keeps the previous position. The position is handed over when the view is
// created, so once bannerAd exists a new index changes only the stored field.
void BannerNetworkMonetization::AssignBannerPosition(int PositionIndex) {
  static constexpr bn::AdPosition kPositions[] = {bn::AdPosition::TopLeft,  bn::AdPosition::Top,
                                                  bn::AdPosition::TopRight, bn::AdPosition::BottomLeft,
                                                  bn::AdPosition::Bottom,   bn::AdPosition::BottomRight};
  if (PositionIndex >= 0 && PositionIndex < 6) BannerAdPositions = kPositions[PositionIndex];
  LoadBanner();
}

// This table has four corners and no centre places, so an index means something else than for the
// banner: 2 is BottomLeft here but TopRight there. Outside 0 to 3 the previous position stays.
void BannerNetworkMonetization::AssignBigBannerPosition(int PositionIndex) {
  static constexpr bn::AdPosition kPositions[] = {bn::AdPosition::TopLeft, bn::AdPosition::TopRight,
                                                  bn::AdPosition::BottomLeft, bn::AdPosition::BottomRight};
  if (PositionIndex >= 0 && PositionIndex < 4) BigBannerAdPositions = kPositions[PositionIndex];
  LoadBigBanner();
}

void BannerNetworkMonetization::LoadBanner() {
  // One banner view per adapter for the whole run.
  if (bannerAd) return;
  bannerAd = std::make_unique<bn::BannerView>(BannerAdId, bn::AdSize{BannerWidth, BannerHeight}, BannerAdPositions);
  bannerAd->LoadAd(RequestWithKeyword());
  // Shown only when the mediation manager asks.
  bannerAd->Hide();
  // The callbacks copy the number instead of capturing the adapter, and look the manager up when
  // they fire, so they do nothing if it no longer exists.
  const std::int32_t number = MyNumber;
  bannerAd->onLoaded = [number] {
    if (auto* m = MonetizationKorvend::MonetizationManager::instance.get()) m->BannerPriority(number);
  };
  bannerAd->onLoadFailed = [number](const bn::AdError&) {
    if (auto* m = MonetizationKorvend::MonetizationManager::instance.get()) m->OnBannerLoadFail(number);
  };
}

// Follows LoadBanner step by step, but reports through the manager's big-banner methods, whose
// bookkeeping is separate.
void BannerNetworkMonetization::LoadBigBanner() {
  if (bigbannerAd) return;
  bigbannerAd = std::make_unique<bn::BannerView>(BigBannerAdId, bn::AdSize{BigBannerWidth, BigBannerHeight},
                                                 BigBannerAdPositions);
  bigbannerAd->LoadAd(RequestWithKeyword());
  bigbannerAd->Hide();
  const std::int32_t number = MyNumber;
  bigbannerAd->onLoaded = [number] {
    if (auto* m = MonetizationKorvend::MonetizationManager::instance.get()) m->BigBannerPriority(number);
  };
  bigbannerAd->onLoadFailed = [number](const bn::AdError&) {
    if (auto* m = MonetizationKorvend::MonetizationManager::instance.get()) m->OnBigBannerLoadFail(number);
  };
}

void BannerNetworkMonetization::ShowBanner() {
  if (bannerAd) bannerAd->Show();
}
void BannerNetworkMonetization::HideBanner() {
  if (bannerAd) bannerAd->Hide();
}
void BannerNetworkMonetization::ShowBigBanner() {
  if (bigbannerAd) bigbannerAd->Show();
}
void BannerNetworkMonetization::HideBigBanner() {
  if (bigbannerAd) bigbannerAd->Hide();
}

// Only stored; LoadAppOpen passes it along with the request, so it has to be set before the load.
void BannerNetworkMonetization::AssignAppOpenOrientation(ScreenOrientation Orientation) {
  AppOpenOrientation = Orientation;
}

void BannerNetworkMonetization::LoadAppOpen() {
  if (appOpenAd) {
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
  std::weak_ptr<BannerNetworkMonetization> weak = weak_from_this();
  bn::AppOpenAd::Load(AppOpenAdId, AppOpenOrientation, bn::AdRequest{},
                      [weak](const std::shared_ptr<bn::AppOpenAd>& ad, const std::optional<bn::AdError>& error) {
                        auto self = weak.lock();
                        if (!self || !ad || error) return;
                        self->appOpenAd = ad;
                        self->RegisterFullScreenHandlers(*ad, &BannerNetworkMonetization::LoadAppOpen);
                        // Holds the expiry moment, not the load moment: an ad loaded at 10:00 gets
                        // 14:00.
                        self->AppOpenLoadTime = hr::sdk::SdkState::Get().Now() + kAppOpenLifetime;
                      });
}

// The comparison is strict, so an ad that expires at 14:00 is refused from exactly 14:00 on. The
// ad itself is kept; only the answer changes.
bool BannerNetworkMonetization::IsAppOpenLoaded() {
  return appOpenAd && appOpenAd->CanShowAd() && hr::sdk::SdkState::Get().Now() < AppOpenLoadTime;
}

// Does not test freshness; the manager asks IsAppOpenLoaded before calling this.
void BannerNetworkMonetization::ShowAppOpen() {
  if (appOpenAd) appOpenAd->Show();
}

void BannerNetworkMonetization::Fields(hr::FieldList& f) {
  f.Add("InterstitialAdID", InterstitialAdID);
  f.Add("RewardedAdID", RewardedAdID);
  f.Add("BannerAdId", BannerAdId);
  f.Add("BigBannerAdId", BigBannerAdId);
  f.Add("AppOpenAdId", AppOpenAdId);
  // The SDK's objects read as whether they are there and can be shown.
  f.AddComputed("interstitialAd", [this] { return hr::Json(IsInterstitialLoaded()); });
  f.AddComputed("rewardedAd", [this] { return hr::Json(IsRewardedLoaded()); });
  // Banner views report visibility, so a loaded but hidden banner reads false.
  f.AddComputed("bannerAd", [this] { return hr::Json(bannerAd && bannerAd->visible()); });
  f.AddComputed("bigbannerAd", [this] { return hr::Json(bigbannerAd && bigbannerAd->visible()); });
  // Reports presence only, so an expired ad still reads true here while IsAppOpenLoaded says
  // false.
  f.AddComputed("appOpenAd", [this] { return hr::Json(static_cast<bool>(appOpenAd)); });
  // Whole seconds since the clock's epoch, fractions dropped; 0 until an app-open ad has loaded.
  f.AddComputed("AppOpenLoadTime", [this] {
    return hr::Json(std::chrono::duration_cast<std::chrono::seconds>(AppOpenLoadTime.time_since_epoch()).count());
  });
  f.Add("BannerWidth", BannerWidth);
  f.Add("BannerHeight", BannerHeight);
  f.Add("MyNumber", MyNumber);
  f.Add("BigBannerWidth", BigBannerWidth);
  f.Add("BigBannerHeight", BigBannerHeight);
  f.AddComputed("BannerAdPositions", [this] { return hr::Json(static_cast<int>(BannerAdPositions)); });
  f.AddComputed("BigBannerAdPositions", [this] { return hr::Json(static_cast<int>(BigBannerAdPositions)); });
  f.AddComputed("AppOpenOrientation", [this] { return hr::Json(static_cast<int>(AppOpenOrientation)); });
}
