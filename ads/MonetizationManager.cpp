/*
 * Decides which network shows an ad and when. OnInitialization builds the adapters from the
 * configured ids; each network's ready callback then marks it in AD and starts its first loads.
 * Full-screen requests try the first two configured priorities in turn, while banner requests
 * record a wish in AD that is also consulted when a source finishes loading. MData has to be
 * filled between Awake, which resets it, and OnInitialization, which reads the test switch.
 */
#include "ads/MonetizationManager.h"

#include "ads/BannerNetworkMonetization.h"
#include "ads/VideoNetworkMonetization.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace MonetizationKorvend {

// The instance is looked up on every access, so the runner follows the current manager and gets
// null when there is none.
HR_REGISTER_TYPE("MonetizationManager",
                 {
                     .statics = {},
                     .instance = []() -> hr::Inspectable* { return MonetizationManager::instance.get(); },
                 });
// MonetizationData and AdsData have no instance of their own; they are reached through the manager
// that holds them.
HR_REGISTER_TYPE("MonetizationData", {
                                         .statics = {},
                                         .instance = []() -> hr::Inspectable* {
                                           auto* m = MonetizationManager::instance.get();
                                           return m ? m->InspectMData() : nullptr;
                                         },
                                         .record = true,
                                     });
HR_REGISTER_TYPE("AdsData", {
                                .statics = {},
                                .instance = []() -> hr::Inspectable* {
                                  auto* m = MonetizationManager::instance.get();
                                  return m ? m->InspectAD() : nullptr;
                                },
                                .record = true,
                            });

void MonetizationManager::Awake() {
  hr::GameObject::DontDestroyOnLoad(gameObject());
  // A second manager, for example from a reloaded scene, removes itself before it registers or
  // resets anything.
  if (instance) {
    // The first manager stays, with its adapters and state.
    hr::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
  ServiceRequests::RegisterAds(*this, *this);
  // Both records start from defaults, so values written to them before this point are lost.
  MData = KorvendMonetization::MonetizationData{};
  AD = KorvendMonetization::AdsData{};
}

void MonetizationManager::OnDestroy() {
  ServiceRequests::UnregisterAds(*this);
  // Unsubscribing needs a current world, which may already be gone at shutdown; the tokens are
  // dropped either way.
  if (hr::World::HasCurrent())
    for (int token : appStateTokens_) hr::sdk::bannernet::UnsubscribeAppState(token);
  appStateTokens_.clear();
}

// The adapters are created before Initialize is called because its callback uses bannerNet without
// a null check.
void MonetizationManager::OnInitialization() {
  videoNet = VideoNetworkMonetization::Create(VideoGameId, VideoInt, VideoRew, MData.isTesting);
  std::string appOpenId;
  if (MData.isTesting) {
    // The final 0 is the adapter's source number. The banner methods below compare against 0 to
    // recognise this adapter, so the two must change together.
    bannerNet = std::make_shared<BannerNetworkMonetization>(ITID, RTID, BTID, BBTID, BW, BH, BBW, BBH, 0);
    appOpenId = AppOpenTestID;
  } else {
    bannerNet = std::make_shared<BannerNetworkMonetization>(BannerNetInt, BannerNetRew, BannerNetB, BannerNetBB, BW, BH,
                                                            BBW, BBH, 0);
    appOpenId = BannerNetAppOpen;
  }
  // App-open runs on its own adapter, so its loads never touch the interstitial, rewarded or
  // banner state of bannerNet.
  AppOpen = std::make_shared<BannerNetworkMonetization>(appOpenId);

  // The callbacks may fire after the manager is destroyed; they hold a Ref and test it instead of
  // capturing `this`.
  hr::Ref<MonetizationManager> self(this);
  hr::sdk::bannernet::Initialize([self](const hr::sdk::bannernet::InitializationStatus&) {
    // Whatever the status: the network counts as ready once it has answered.
    if (auto* m = self.get()) m->OnBannerNetworkInitialized();
  });
  appStateTokens_.push_back(hr::sdk::bannernet::SubscribeAppState([self](bool foreground) {
    if (auto* m = self.get()) m->OnAppStateChanged(foreground);
  }));
}

// The ready flag is set first because the two banner routines receive it as their LoadStatus.
void MonetizationManager::OnBannerNetworkInitialized() {
  AD.BannerNetworkInitialized = true;
  LoadInterstitialMediation(1, true);
  bannerNet->LoadRewarded();
  StartRoutine(LoadBanner(1, AD.BannerNetworkInitialized));
  StartRoutine(LoadBigBanner(1, AD.BannerNetworkInitialized));
  LoadAppOpen();
}

// Loads full-screen formats only; banners are requested solely from the banner network.
void MonetizationManager::OnVideoNetworkInitialized() {
  AD.VideoNetworkInitialized = true;
  LoadInterstitialMediation(0, true);
  if (videoNet) videoNet->LoadRewarded();
}

// Type 1 is the banner network and 0 the video network; any other type, a false LoadStatus or a
// missing adapter does nothing.
void MonetizationManager::LoadInterstitialMediation(std::int32_t type, bool LoadStatus) {
  if (!LoadStatus) return;
  if (type == 1 && bannerNet) bannerNet->LoadInterstitial();
  else if (type == 0 && videoNet) videoNet->LoadInterstitial();
}

void MonetizationManager::LoadRewardedVideoMediation(std::int32_t type, bool LoadStatus) {
  if (!LoadStatus) return;
  if (type == 1 && bannerNet) bannerNet->LoadRewarded();
  else if (type == 0 && videoNet) videoNet->LoadRewarded();
}

// Upkeep round for the banner: makes sure the view exists, waits, then starts the next round.
// After the first successful round AssignBannerPosition finds the view present and creates nothing
// more.
hr::Routine MonetizationManager::LoadBanner(std::int32_t type, bool LoadStatus) {
  if (LoadStatus && type == 1 && bannerNet) bannerNet->AssignBannerPosition(BPos);
  co_await hr::WaitForSeconds{kBannerUpkeepSeconds};
  Restart(&MonetizationManager::LoadBanner);
}

hr::Routine MonetizationManager::LoadBigBanner(std::int32_t type, bool LoadStatus) {
  if (LoadStatus && type == 1 && bannerNet) bannerNet->AssignBigBannerPosition(BBPos);
  co_await hr::WaitForSeconds{kBannerUpkeepSeconds};
  Restart(&MonetizationManager::LoadBigBanner);
}

// Starts a fresh routine instead of looping, so each round gets the current ready flag and not the
// one its predecessor was started with.
void MonetizationManager::Restart(hr::Routine (MonetizationManager::*upkeep)(std::int32_t, bool)) {
  StartRoutine((this->*upkeep)(1, AD.BannerNetworkInitialized));
}

void MonetizationManager::LoadAppOpen() {
  if (!AppOpen) return;
  // The orientation goes first because the load request carries it.
  AppOpen->AssignAppOpenOrientation(AppOpenOrientation);
  AppOpen->LoadAppOpen();
}

// Null covers three cases alike: a code without a network, a network that is not ready, and an
// adapter not created yet. Callers then simply move on to the next priority.
AdsManager* MonetizationManager::AdapterFor(std::int32_t Priority) {
  if (Priority == 1) return AD.BannerNetworkInitialized ? bannerNet.get() : nullptr;
  if (Priority == 0) return AD.VideoNetworkInitialized ? videoNet.get() : nullptr;
  return nullptr;  // 2 to 6 name no network
}

// True means an ad was loaded and its show was requested, which stops the search; false lets the
// caller try the next priority.
bool MonetizationManager::SwitchInterstitial(std::int32_t Priority) {
  AdsManager* adapter = AdapterFor(Priority);
  if (!adapter || !AD.GetInterstitialResult(adapter->IsInterstitialLoaded())) return false;
  adapter->ShowInterstitial();
  return true;
}

bool MonetizationManager::SwitchRewarded(std::int32_t Priority) {
  AdsManager* adapter = AdapterFor(Priority);
  if (!adapter || !AD.GetRewardedResult(adapter->IsRewardedLoaded())) return false;
  adapter->ShowRewarded();
  return true;
}

// Example: PI1 = 0 and PI2 = 1 while the video network is not ready. AdapterFor(0) is null, the
// first try returns false and the banner network is asked. PI3 to PI7 are not consulted.
void MonetizationManager::PrioritySettingInterstitial() {
  if (!SwitchInterstitial(MData.PI1)) (void)SwitchInterstitial(MData.PI2);
}

void MonetizationManager::PrioritySettingRewarded() {
  if (!SwitchRewarded(MData.PR1)) (void)SwitchRewarded(MData.PR2);
}

void MonetizationManager::ShowInterstitial(bool AdCheck) {
  if (AdCheck) PrioritySettingInterstitial();
}

// Unlike ShowInterstitial, the switch comes from the configuration and not from the caller.
void MonetizationManager::ShowRewarded() {
  if (MData.RewardedVideo) PrioritySettingRewarded();
}

void MonetizationManager::ShowBanner(bool BannerCheck) {
  // A wish made before the network is ready is not remembered.
  if (!AD.BannerNetworkInitialized) return;
  if (!BannerCheck) return HideBanner();
  // The wish is stored even if no banner has loaded yet; BannerPriority reads it when a load
  // changes the winning source.
  AD.SetBanner(true);
  // The current source is 0 from the start, so the call reaches the adapter even before any load
  // has been reported.
  if (AD.GetCurrentBanner() == 0 && bannerNet) bannerNet->ShowBanner();
}

// Clearing the wish also keeps a later load from bringing the banner back through BannerPriority.
void MonetizationManager::HideBanner() {
  AD.SetBanner(false);
  if (AD.GetCurrentBanner() == 0 && bannerNet) bannerNet->HideBanner();
}

void MonetizationManager::ShowBigBanner(bool BannerCheck) {
  if (!AD.BannerNetworkInitialized) return;
  if (!BannerCheck) return HideBigBanner();
  AD.SetBigBanner(true);
  if (AD.GetCurrentBigBanner() == 0 && bannerNet) bannerNet->ShowBigBanner();
}

void MonetizationManager::HideBigBanner() {
  AD.SetBigBanner(false);
  if (AD.GetCurrentBigBanner() == 0 && bannerNet) bannerNet->HideBigBanner();
}

// Hides the outgoing source and shows the incoming one when the lowest number changes. Example:
// source 1 loads first, so current is 1 and previous 0, and banner 0 is hidden. Source 0 then
// loads, current is 0 and previous 1, and it is shown if wanted. If source 0 is the only one, both
// values stay 0 and the block is skipped.
void MonetizationManager::BannerPriority(std::int32_t comingIndex) {
  AD.OnBannerLoadSuccess(comingIndex);
  if (AD.GetBannerPriority() && bannerNet) {
    if (AD.GetPrevBanner() == 0) bannerNet->HideBanner();
    if (AD.GetBanner() && AD.GetCurrentBanner() == 0) bannerNet->ShowBanner();
  }
  // Has to come last: it makes previous equal to current, which would hide the change from the
  // tests above.
  AD.SetBannerPriority();
}

void MonetizationManager::OnBannerLoadFail(std::int32_t comingIndex) { AD.OnBannerLoadFail(comingIndex); }

// Same switching as BannerPriority, on the separate big-banner list and wish.
void MonetizationManager::BigBannerPriority(std::int32_t comingIndex) {
  AD.OnBigBannerLoadSuccess(comingIndex);
  if (AD.GetBigBannerPriority() && bannerNet) {
    if (AD.GetPrevBigBanner() == 0) bannerNet->HideBigBanner();
    if (AD.GetBigBanner() && AD.GetCurrentBigBanner() == 0) bannerNet->ShowBigBanner();
  }
  AD.SetBigBannerPriority();
}

void MonetizationManager::OnBigBannerLoadFail(std::int32_t comingIndex) { AD.OnBigBannerLoadFail(comingIndex); }

// Acts on the view directly and leaves the stored wish alone. The argument type picks the
// overload: ShowBanner(true) is the request above, ShowBanner(1) lands here and does nothing.
void MonetizationManager::ShowBanner(std::int32_t comingPriorityIndex) {
  if (comingPriorityIndex == 0 && bannerNet) bannerNet->ShowBanner();
}
void MonetizationManager::JustHideBanner(std::int32_t comingPriorityIndex) {
  if (comingPriorityIndex == 0 && bannerNet) bannerNet->HideBanner();
}
void MonetizationManager::ShowBigBanner(std::int32_t comingPriorityIndex) {
  if (comingPriorityIndex == 0 && bannerNet) bannerNet->ShowBigBanner();
}
void MonetizationManager::JustHideBigBanner(std::int32_t comingPriorityIndex) {
  if (comingPriorityIndex == 0 && bannerNet) bannerNet->HideBigBanner();
}

// MData.AppOpen is the configured switch, AppOpen the adapter. The loaded check also rejects an
// expired ad.
void MonetizationManager::OnAppStateChanged(bool foreground) {
  if (foreground && MData.AppOpen && AppOpen && AppOpen->IsAppOpenLoaded()) AppOpen->ShowAppOpen();
}

// Asks the view itself and not the stored wish, which can be true while no view exists.
bool MonetizationManager::BannerVisible() const {
  auto* b = dynamic_cast<BannerNetworkMonetization*>(bannerNet.get());
  return b && b->bannerAd && b->bannerAd->visible();
}

bool MonetizationManager::BigBannerVisible() const {
  auto* b = dynamic_cast<BannerNetworkMonetization*>(bannerNet.get());
  return b && b->bigbannerAd && b->bigbannerAd->visible();
}

void MonetizationManager::Fields(hr::FieldList& f) {
  Component::Fields(f);
  // MData and AD are nested targets, so their fields are reached by a further path step.
  f.AddTarget("MData", [this] { return InspectMData(); });
  f.AddTarget("AD", [this] { return InspectAD(); });
  f.Add("VideoGameId", VideoGameId);
  f.Add("VideoInt", VideoInt);
  f.Add("BannerNetInt", BannerNetInt);
  f.Add("VideoRew", VideoRew);
  f.Add("BannerNetRew", BannerNetRew);
  f.Add("BannerNetB", BannerNetB);
  f.Add("BW", BW);
  f.Add("BH", BH);
  f.Add("BPos", BPos);
  f.Add("BannerNetBB", BannerNetBB);
  f.Add("BBW", BBW);
  f.Add("BBH", BBH);
  f.Add("BBPos", BBPos);
  f.Add("BannerNetAppOpen", BannerNetAppOpen);
  f.AddComputed("AppOpenOrientation", [this] { return hr::Json(static_cast<int>(AppOpenOrientation)); });
  f.AddReadOnly("ITID", ITID);
  f.AddReadOnly("RTID", RTID);
  f.AddReadOnly("BTID", BTID);
  f.AddReadOnly("BBTID", BBTID);
  f.AddReadOnly("AppOpenTestID", AppOpenTestID);
  // The adapters read as their type name (null before OnInitialization); `.FIELD` reaches inside.
  f.AddTarget("bannerNet", [this]() -> hr::Inspectable* { return bannerNet.get(); });
  f.AddTarget("AppOpen", [this]() -> hr::Inspectable* { return AppOpen.get(); });
  f.AddTarget("videoNet", [this]() -> hr::Inspectable* { return videoNet.get(); });
}

// The bool parameter in the ShowBanner and ShowBigBanner lambdas selects the request overloads,
// not the ones that take a source number.
void MonetizationManager::Operations(hr::OpList& ops) {
  ops.Add("OnInitialization", [this] { OnInitialization(); });
  ops.Add("ShowInterstitial", [this](bool AdCheck) { ShowInterstitial(AdCheck); });
  ops.Add("ShowRewarded", [this] { ShowRewarded(); });
  ops.Add("ShowBanner", [this](bool BannerCheck) { ShowBanner(BannerCheck); });
  ops.Add("HideBanner", [this] { HideBanner(); });
  ops.Add("ShowBigBanner", [this](bool BannerCheck) { ShowBigBanner(BannerCheck); });
  ops.Add("HideBigBanner", [this] { HideBigBanner(); });
}

}  // namespace MonetizationKorvend
