/*
 * Simulates an ad network without fetching anything: settings in SdkState decide whether
 * initialisation and loads succeed and after what delay. Their results come back through
 * SdkState::After, and a shown ad runs through SdkState::Present, with its opening and failure
 * callbacks posted to the dispatcher. Callbacks hold an ad or view weakly, so one that is gone
 * gets no further calls. Initialisation has to succeed before a load's delay ends, or that load
 * fails.
 */
#include "sdk/BannerNetwork.h"

#include "sdk/MainThreadDispatcher.h"
#include "sdk/SdkState.h"

namespace hr::sdk::bannernet {
namespace {

constexpr int kErrorNoFill = 3;
constexpr int kErrorNotInitialized = 1;
constexpr int kErrorNotReady = 4;

/// Answers a load after the load delay: the ad, or the reason there is none.
template <class Ad, class Done>
void AnswerLoad(const std::string& adUnitId, Done onDone) {
  auto& state = SdkState::Get();
  state.After(state.settings.loadDelay, [adUnitId, onDone = std::move(onDone)] {
    auto& s = SdkState::Get();
    if (!onDone) return;
    // Tested when the delay ends, not when the load is asked for: with initialisation taking 1 s
    // and loads 2 s, a load requested together with Initialize still succeeds if there is fill.
    if (!s.bannerNetworkReady) return onDone(nullptr, AdError{kErrorNotInitialized, "SDK not initialised"});
    if (!s.settings.bannerFill) return onDone(nullptr, AdError{kErrorNoFill, "No fill"});
    onDone(std::make_shared<Ad>(adUnitId), std::nullopt);
  });
}

}  // namespace

void Initialize(std::function<void(const InitializationStatus&)> onDone) {
  auto& state = SdkState::Get();
  state.bannerNetworkStarted = true;
  const InitBehaviour how = state.settings.bannerInit;
  // In this mode onDone is never called and the ready flag is not set, though the network counts
  // as started; a failed initialisation does call onDone.
  if (how.mode == InitMode::Never) return;
  state.After(how.delay, [how, onDone = std::move(onDone)] {
    auto& s = SdkState::Get();
    const bool ok = how.mode == InitMode::Succeed;
    if (ok) s.bannerNetworkReady = true;
    if (onDone) onDone(InitializationStatus{ok, ok ? "" : "initialisation failed"});
  });
}

int SubscribeAppState(std::function<void(bool)> fn) { return SdkState::Get().SubscribeAppState(std::move(fn)); }
void UnsubscribeAppState(int token) { SdkState::Get().UnsubscribeAppState(token); }

void FullScreenAd::Present(const char* format, std::function<void(const Reward&)> onReward) {
  auto& state = SdkState::Get();
  auto& dispatcher = MainThreadDispatcher::Get();
  // An ad not owned by a shared_ptr gives an empty weak pointer here, and none of its content
  // callbacks would run.
  std::weak_ptr<FullScreenAd> weak = weak_from_this();
  if (!CanShowAd()) {
    dispatcher.Post([weak] {
      if (auto ad = weak.lock(); ad && ad->onFullScreenContentFailed)
        ad->onFullScreenContentFailed(AdError{kErrorNotReady, "Ad not ready or already shown"});
    });
    return;
  }
  // Read before the move below, after which onReward can no longer tell whether a callback was
  // given.
  const bool rewarded = static_cast<bool>(onReward);
  std::function<void()> reward;
  if (rewarded) reward = [onReward = std::move(onReward)] { onReward(Reward{"coins", 1}); };
  const bool started = state.Present(std::string("banner:") + format, rewarded ? kRewardedSeconds : -1.0,
                                     std::move(reward), [weak](PresentationEnd) {
                                       if (auto ad = weak.lock(); ad && ad->onFullScreenContentClosed)
                                         ad->onFullScreenContentClosed();
                                     });
  if (!started) {
    dispatcher.Post([weak] {
      if (auto ad = weak.lock(); ad && ad->onFullScreenContentFailed)
        ad->onFullScreenContentFailed(AdError{kErrorNotReady, "Another ad is on screen"});
    });
    return;
  }
  // Set only once the presentation has started, so an ad refused because of another one is not
  // marked as shown.
  shown_ = true;
  state.shown.push_back(std::string("banner:") + format);
  dispatcher.Post([weak] {
    // The lock keeps the ad alive through all three callbacks, even if one of them drops the last
    // outside reference.
    auto ad = weak.lock();
    if (!ad) return;
    if (ad->onFullScreenContentOpened) ad->onFullScreenContentOpened();
    if (ad->onImpressionRecorded) ad->onImpressionRecorded();
    if (ad->onPaid) ad->onPaid(AdValue{1000, "USD"});
  });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadDone onDone) {
  AnswerLoad<InterstitialAd>(adUnitId, std::move(onDone));
}
void InterstitialAd::Show() { Present("interstitial", nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadDone onDone) {
  AnswerLoad<RewardedAd>(adUnitId, std::move(onDone));
}
void RewardedAd::Show(std::function<void(const Reward&)> onReward) {
  // A rewarded show always has a reward path, even when the game passes none.
  Present(
      "rewarded", onReward ? std::move(onReward) : [](const Reward&) {});
}

void AppOpenAd::Load(const std::string& adUnitId, ScreenOrientation, const AdRequest&, LoadDone onDone) {
  AnswerLoad<AppOpenAd>(adUnitId, std::move(onDone));
}
void AppOpenAd::Show() { Present("appopen", nullptr); }

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {
  std::weak_ptr<bool> alive = alive_;
  slot_ = SdkState::Get().AddBannerSlot({[this, alive]() -> std::optional<BannerViewInfo> {
    // The token goes first: once it has expired, this points to a dead view and visible() must not
    // be called.
    if (alive.expired() || !visible()) return std::nullopt;
    return BannerViewInfo{adUnitId_, size_.width, size_.height, static_cast<int>(position_), loaded_};
  }});
}

// The slot reads the view through the life token, so a view that is gone simply stops drawing.
BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
  auto& state = SdkState::Get();
  std::weak_ptr<bool> alive = alive_;
  state.After(state.settings.loadDelay, [this, alive] {
    if (alive.expired() || destroyed_) return;
    auto& s = SdkState::Get();
    if (!s.bannerNetworkReady || !s.settings.bannerFill) {
      if (onLoadFailed)
        onLoadFailed(AdError{s.bannerNetworkReady ? kErrorNoFill : kErrorNotInitialized,
                             s.bannerNetworkReady ? "No fill" : "SDK not initialised"});
      return;
    }
    loaded_ = true;
    if (onLoaded) onLoaded();
    // A banner loaded while hidden records no impression here.
    if (visible_ && onImpressionRecorded) onImpressionRecorded();
  });
}

void BannerView::Destroy() {
  // Nothing here clears the flag again, so a pending or later load ends without any callback.
  destroyed_ = true;
  visible_ = false;
}

}  // namespace hr::sdk::bannernet
