/*
 * Turns load and show requests for two placements into calls on the video network, and the
 * network's callbacks into ready flags and a reward. Create builds the adapter and registers it
 * for initialisation; each load or show call then passes the adapter along as listener. The load
 * callbacks set and clear the flags, which the loaded checks return. The reward runs from the
 * show-complete callback, not from the show call.
 */
#include "ads/VideoNetworkMonetization.h"

#include "ads/MonetizationManager.h"
#include "ads/RewardBridge.h"

namespace vn = hr::sdk::videonet;

std::shared_ptr<VideoNetworkMonetization> VideoNetworkMonetization::Create(const std::string& VideoGameId,
                                                                           std::string IntID, std::string RewID,
                                                                           bool isTesting) {
  // The adapter must be owned by a shared_ptr, because the load and show calls use weak_from_this;
  // on one built any other way they would pass an empty listener.
  auto adapter = std::make_shared<VideoNetworkMonetization>(std::move(IntID), std::move(RewID));
  vn::Initialize(VideoGameId, isTesting, adapter);
  return adapter;
}

VideoNetworkMonetization::VideoNetworkMonetization(std::string IntID, std::string RewID)
    : InterstitialPlacementId(std::move(IntID)), RewardedPlacementId(std::move(RewID)) {}

void VideoNetworkMonetization::LoadInterstitial() { vn::Load(InterstitialPlacementId, weak_from_this()); }
void VideoNetworkMonetization::ShowInterstitial() { vn::Show(InterstitialPlacementId, weak_from_this()); }
void VideoNetworkMonetization::LoadRewarded() { vn::Load(RewardedPlacementId, weak_from_this()); }
void VideoNetworkMonetization::ShowRewarded() { vn::Show(RewardedPlacementId, weak_from_this()); }

void VideoNetworkMonetization::OnInitializationComplete() {
  // The manager may be absent when the network answers; the notice is then dropped.
  if (auto* m = MonetizationKorvend::MonetizationManager::instance.get()) m->OnVideoNetworkInitialized();
}

// The mediation manager is never told: every choice naming this network falls over to the other.
void VideoNetworkMonetization::OnInitializationFailed(vn::InitializationError, const std::string&) {}

void VideoNetworkMonetization::OnPlacementLoaded(const std::string& placementId) {
  // An unknown id changes no flag, and if both placements shared one id only the interstitial flag
  // would be set.
  if (placementId == InterstitialPlacementId) isInterstitialReady = true;
  else if (placementId == RewardedPlacementId) isRewardedReady = true;
}

void VideoNetworkMonetization::OnPlacementFailedToLoad(const std::string& placementId, vn::LoadError,
                                                       const std::string&) {
  // A failed load also clears a flag that an earlier load had set.
  if (placementId == InterstitialPlacementId) isInterstitialReady = false;
  else if (placementId == RewardedPlacementId) isRewardedReady = false;
}

void VideoNetworkMonetization::OnShowFailure(const std::string&, vn::ShowError, const std::string&) {}
void VideoNetworkMonetization::OnShowStart(const std::string&) {}
void VideoNetworkMonetization::OnShowClick(const std::string&) {}

void VideoNetworkMonetization::OnShowComplete(const std::string& placementId, vn::ShowCompletionState state) {
  // Only a video watched to the end pays: a skipped or cut-short one runs nothing.
  if (placementId == RewardedPlacementId && state == vn::ShowCompletionState::Completed)
    MonetizationKorvend::RunRewardedFunc();
}

void VideoNetworkMonetization::Fields(hr::FieldList& f) {
  f.Add("InterstitialPlacementId", InterstitialPlacementId);
  f.Add("RewardedPlacementId", RewardedPlacementId);
  f.Add("isInterstitialReady", isInterstitialReady);
  f.Add("isRewardedReady", isRewardedReady);
}
