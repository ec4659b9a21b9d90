// Shared state of the local service stand-ins (banner network, video network, consent service):
// the behaviour that tests and the runner control, the stand-ins' own clock of pending answers,
// what has been shown so far, the full-screen presentation (an overlay in the window, an instant
// outcome headless), application-state subscribers and the device clock. One per world, so every
// test starts from the defaults. Answers are queued here and delivered through the dispatcher.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "sdk/ConsentTypes.h"

namespace hr::sdk {

enum class InitMode { Succeed, Fail, Never };

struct InitBehaviour {
  InitMode mode = InitMode::Succeed;
  /// Seconds (unscaled) between the start of initialisation and its answer. [>= 0]
  double delay = 0.5;
};

/// What the next rewarded show does headless: run to the end, be skipped, or be closed early.
enum class RewardOutcome { Earn, Skip, Close };

struct SdkSettings {
  InitBehaviour bannerInit;
  InitBehaviour videoInit;
  bool bannerFill = true;
  bool videoFill = true;
  /// Seconds (unscaled) between a load request and its answer. [>= 0]
  double loadDelay = 1.0;
  RewardOutcome reward = RewardOutcome::Earn;
  ConsentStatus consent = ConsentStatus::NotRequired;
  bool consentForm = true;
};

/// How a full-screen presentation ended.
enum class PresentationEnd { Completed, Skipped, Closed };

/// A banner view as the window draws it.
struct BannerViewInfo {
  std::string adUnitId;
  int width = 0;
  int height = 0;
  int position = 0;  ///< the banner network's position value
  bool loaded = false;
};

class SdkState final : public System {
 public:
  /// Before the dispatcher, so answers due this frame are delivered this frame.
  int Order() const override { return -200; }
  void PreFrame() override;

  /// The stand-ins of the current world (their dispatcher is created with them).
  static SdkState& Get();

  SdkSettings settings;

  /// Queues fn to be posted to the dispatcher once `seconds` of unscaled time have passed.
  void After(double seconds, std::function<void()> fn);
  std::size_t PendingAnswers() const { return timeline_.size(); }

  // ---- record of what the player saw ----
  /// Every ad shown so far as "network:format" (banner:interstitial, video:rewarded, ...).
  std::vector<std::string> shown;
  int consentFormsShown = 0;

  // ---- full-screen presentation ----
  /// Shows a full-screen overlay labelled `label`. With rewardSeconds >= 0 it is a rewarded video
  /// whose reward (onReward) comes after that many seconds of watching. onEnd always runs once.
  /// Headless, the outcome follows settings.reward at once. A presentation while another is up
  /// ends nothing: the new one is refused (returns false).
  bool Present(std::string label, double rewardSeconds, std::function<void()> onReward,
               std::function<void(PresentationEnd)> onEnd);
  bool presenting() const { return current_.has_value(); }
  const std::string& presentingLabel() const;
  /// Seconds of the countdown left for a rewarded overlay (0 when done or none).
  double rewardCountdownLeft() const;
  /// The overlay's close button.
  void ClosePresentation();

  // ---- application state (foreground / background) ----
  int SubscribeAppState(std::function<void(bool foreground)> fn);
  void UnsubscribeAppState(int token);
  std::size_t appStateSubscribers() const { return appState_.size(); }

  // ---- device clock ----
  using Clock = std::chrono::system_clock;
  Clock::time_point Now() const;
  /// Moves the device clock (the runner's `sdk clock +H`).
  void AdvanceClock(std::chrono::seconds by) { clockOffset_ += by; }
  /// Freezes the clock's base at `at` (tests); the offset still applies.
  void FreezeClock(Clock::time_point at) { frozen_ = at; }

  // ---- services' own state ----
  bool bannerNetworkReady = false;  ///< initialised successfully
  bool videoNetworkReady = false;
  bool bannerNetworkStarted = false;
  bool videoNetworkStarted = false;
  bool videoTestMode = false;
  bool consentUpdated = false;
  /// The consent request last sent.
  std::optional<consent::ConsentRequestParameters> consentRequest;
  /// The video network's dashboard: placement id -> true for a rewarded placement.
  std::map<std::string, bool> videoPlacements = {{"Interstitial", false}, {"Rewarded", true}};
  /// Loaded placements stay loaded after a show.
  std::map<std::string, bool> videoLoaded;

  /// Live banner views register here so that the window can draw the visible ones.
  struct BannerSlot {
    std::function<std::optional<BannerViewInfo>()> visible;
  };
  int AddBannerSlot(BannerSlot slot);
  void RemoveBannerSlot(int token);
  std::vector<BannerViewInfo> VisibleBanners() const;

 private:
  struct Pending {
    double due;
    std::uint64_t seq;
    std::function<void()> fn;
  };
  struct Presentation {
    std::string label;
    double rewardSeconds;
    double startedAt;
    bool rewardGiven = false;
    std::function<void()> onReward;
    std::function<void(PresentationEnd)> onEnd;
  };
  void EndPresentation(PresentationEnd end);

  std::vector<Pending> timeline_;
  std::uint64_t seq_ = 0;
  std::optional<Presentation> current_;
  std::map<int, std::function<void(bool)>> appState_;
  int nextToken_ = 1;
  bool lastFocused_ = true;
  std::chrono::seconds clockOffset_{0};
  std::optional<Clock::time_point> frozen_;
  std::map<int, BannerSlot> banners_;
};

}  // namespace hr::sdk
