/*
 * Plays the part of a video ad network whose whole state sits in SdkState. Initialize sets the
 * ready flag, Load needs that flag before it marks a placement as loaded, and Show needs both.
 * Initialize and Load do their work when a delay ends, while Show checks at once and posts its
 * answers through the dispatcher. Listeners are locked only at the moment of a notification, so a
 * state change still happens when the listener has gone.
 */
#include "sdk/VideoNetwork.h"

#include "sdk/BannerNetwork.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/SdkState.h"

namespace hr::sdk::videonet {

void Initialize(const std::string& gameId, bool test, std::weak_ptr<InitializationListener> listener) {
  auto& state = SdkState::Get();
  state.videoNetworkStarted = true;
  state.videoTestMode = test;
  // A copy, so changing the settings during the delay does not alter the outcome of this call.
  const InitBehaviour how = state.settings.videoInit;
  // In this mode the listener hears neither success nor failure, though the network already counts
  // as started.
  if (how.mode == InitMode::Never) return;
  state.After(how.delay, [how, gameId, listener = std::move(listener)] {
    auto& s = SdkState::Get();
    auto l = listener.lock();
    // An empty game id fails even when the settings ask for success, and is reported as
    // InvalidArgument. A failure leaves videoNetworkReady as it was.
    if (how.mode == InitMode::Succeed && !gameId.empty()) {
      s.videoNetworkReady = true;
      if (l) l->OnInitializationComplete();
    } else if (l) {
      l->OnInitializationFailed(
          gameId.empty() ? InitializationError::InvalidArgument : InitializationError::InternalError,
          gameId.empty() ? "no game id" : "initialisation failed");
    }
  });
}

bool IsInitialized() { return SdkState::Get().videoNetworkReady; }
bool testMode() { return SdkState::Get().videoTestMode; }

void Load(const std::string& placementId, std::weak_ptr<LoadListener> listener) {
  auto& state = SdkState::Get();
  state.After(state.settings.loadDelay, [placementId, listener = std::move(listener)] {
    auto& s = SdkState::Get();
    auto l = listener.lock();
    auto fail = [&](LoadError e, const char* msg) {
      if (l) l->OnPlacementFailedToLoad(placementId, e, msg);
    };
    // These checks run after the delay, so an initialisation that finishes in the meantime still
    // lets the load succeed. The first failing check decides the error.
    if (!s.videoNetworkReady) return fail(LoadError::NotInitialized, "SDK not initialised");
    if (!s.videoPlacements.contains(placementId)) return fail(LoadError::InvalidArgument, "no such placement");
    if (!s.settings.videoFill) return fail(LoadError::NoFill, "No fill");
    // Set before the listener is told, so it can call Show from inside OnPlacementLoaded.
    s.videoLoaded[placementId] = true;
    if (l) l->OnPlacementLoaded(placementId);
  });
}

void Show(const std::string& placementId, std::weak_ptr<ShowListener> listener) {
  auto& state = SdkState::Get();
  auto& dispatcher = MainThreadDispatcher::Get();
  // Posts the failure instead of calling the listener from within Show. The posted lambda copies
  // what it needs, as these locals are gone when it runs.
  auto failure = [&](ShowError e, const char* msg) {
    dispatcher.Post([listener, placementId, e, msg] {
      if (auto l = listener.lock()) l->OnShowFailure(placementId, e, msg);
    });
  };
  if (!state.videoNetworkReady) return failure(ShowError::NotInitialized, "SDK not initialised");
  auto loaded = state.videoLoaded.find(placementId);
  if (loaded == state.videoLoaded.end() || !loaded->second) return failure(ShowError::NotReady, "placement not ready");
  const bool rewarded = state.videoPlacements[placementId];
  const char* label = rewarded ? "video:rewarded" : "video:interstitial";
  const bool started = state.Present(
      label, rewarded ? bannernet::kRewardedSeconds : -1.0, nullptr, [listener, placementId](PresentationEnd end) {
        auto l = listener.lock();
        if (!l) return;
        // An end that is neither Completed nor Skipped is reported as Unknown.
        const ShowCompletionState s = end == PresentationEnd::Completed ? ShowCompletionState::Completed
                                      : end == PresentationEnd::Skipped ? ShowCompletionState::Skipped
                                                                        : ShowCompletionState::Unknown;
        l->OnShowComplete(placementId, s);
      });
  if (!started) return failure(ShowError::AlreadyShowing, "another ad is on screen");
  // Reached only once the presentation has started, so refused shows are not recorded.
  state.shown.push_back(label);
  dispatcher.Post([listener, placementId] {
    if (auto l = listener.lock()) l->OnShowStart(placementId);
  });
}

// Adding an id again replaces its rewarded flag.
void AddPlacement(const std::string& placementId, bool rewarded) {
  SdkState::Get().videoPlacements[placementId] = rewarded;
}

}  // namespace hr::sdk::videonet
