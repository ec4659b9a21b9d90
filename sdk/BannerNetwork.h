// Local stand-in for the banner network's SDK: initialisation, application-state notifications,
// interstitial, rewarded and app-open ad objects, and banner views. Every answer and event reaches
// the game through the main-thread dispatcher; behaviour (initialisation, fill) comes from
// SdkState::settings. Ad objects are shared: the game keeps them, the stand-in keeps weak handles.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hr::sdk::bannernet {

/// The stand-in's own sample ad units, which always fill in test mode as in live mode.
inline constexpr const char* kSampleInterstitial = "sample-banner-net/interstitial";
inline constexpr const char* kSampleRewarded = "sample-banner-net/rewarded";
inline constexpr const char* kSampleBanner = "sample-banner-net/banner";
inline constexpr const char* kSampleAppOpen = "sample-banner-net/app-open";
inline constexpr const char* kSampleRewardedInterstitial = "sample-banner-net/rewarded-interstitial";

/// Seconds a rewarded video plays before it grants its reward in the window.
inline constexpr double kRewardedSeconds = 5.0;

struct InitializationStatus {
  bool succeeded = false;
  std::string message;
};

struct AdError {
  int code = 0;
  std::string message;
};

struct AdValue {
  long long valueMicros = 0;
  std::string currencyCode;
};

struct Reward {
  std::string type;
  double amount = 0;
};

struct AdRequest {
  std::vector<std::string> keywords;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
  int width = 0;
  int height = 0;
};

enum class ScreenOrientation { AutoRotation, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

/// Starts the SDK; `onDone` runs once when it has finished (with its status), unless the
/// stand-in is set never to finish.
void Initialize(std::function<void(const InitializationStatus&)> onDone);

/// Application-state notifications: true when the application comes to the foreground.
int SubscribeAppState(std::function<void(bool foreground)> fn);
void UnsubscribeAppState(int token);

/// Common part of the interstitial, rewarded and app-open ad objects.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  virtual ~FullScreenAd() = default;
  /// Loaded, not shown yet and not destroyed.
  bool CanShowAd() const { return !shown_ && !destroyed_; }
  void Destroy() { destroyed_ = true; }
  bool destroyed() const { return destroyed_; }

  std::function<void(const AdValue&)> onPaid;
  std::function<void()> onImpressionRecorded;
  std::function<void()> onClicked;
  std::function<void()> onFullScreenContentOpened;
  std::function<void()> onFullScreenContentClosed;
  std::function<void(const AdError&)> onFullScreenContentFailed;

  const std::string& adUnitId() const { return adUnitId_; }

 protected:
  explicit FullScreenAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}
  /// Presents the ad; `onReward` only for a rewarded one.
  void Present(const char* format, std::function<void(const Reward&)> onReward);

 private:
  std::string adUnitId_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
 public:
  using LoadDone = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadDone onDone);
  void Show();
  explicit InterstitialAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId)) {}
};

class RewardedAd final : public FullScreenAd {
 public:
  using LoadDone = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadDone onDone);
  /// `onReward` runs when the player has watched to the end.
  void Show(std::function<void(const Reward&)> onReward);
  explicit RewardedAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId)) {}
};

class AppOpenAd final : public FullScreenAd {
 public:
  using LoadDone = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
  static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadDone onDone);
  void Show();
  explicit AppOpenAd(std::string adUnitId) : FullScreenAd(std::move(adUnitId)) {}
};

/// A banner view: created hidden-or-shown as the SDK does (shown), loaded with a request,
/// then shown and hidden on request. Each load answers with onLoaded or onLoadFailed.
class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show() { visible_ = true; }
  void Hide() { visible_ = false; }
  void Destroy();

  bool visible() const { return visible_ && !destroyed_; }
  bool loaded() const { return loaded_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  const std::string& adUnitId() const { return adUnitId_; }

  std::function<void()> onLoaded;
  std::function<void(const AdError&)> onLoadFailed;
  std::function<void(const AdValue&)> onPaid;
  std::function<void()> onImpressionRecorded;
  std::function<void()> onClicked;
  std::function<void()> onFullScreenContentOpened;
  std::function<void()> onFullScreenContentClosed;

 private:
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool visible_ = true;
  bool loaded_ = false;
  bool destroyed_ = false;
  int slot_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace hr::sdk::bannernet
