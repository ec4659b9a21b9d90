/*
 * Forwards what the screens ask for to the ads and analytics services, and runs scene changes,
 * pausing and reward actions for them. Every banner hook goes through ShowHideBannerBigBanner,
 * which sets both banner kinds on each call, so no screen depends on what the one before it left
 * showing. A rewarded request first stores its action together with the screen that asked, and
 * OnWatchVideoSuccess later runs it if that screen is still there. Services are looked up at each
 * call and skipped when absent.
 */
#include "game/GameManager.h"

#include "engine/core/LongLived.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/ServiceRequests.h"

namespace {
// A hook whose service is not there does nothing.
template <class F>
void WithAnalytics(F&& f) {
  // The service pointer is fetched for each call and not kept, so a service that appears or goes
  // away between calls is handled.
  if (AnalyticsRequests* analytics = ServiceRequests::Analytics()) f(*analytics);
}
template <class F>
void WithAds(F&& f) {
  if (AdsRequests* ads = ServiceRequests::Ads()) f(*ads);
}
}  // namespace

void GameManager::Awake() { hr::RegisterLongLived(instance, *this); }

void GameManager::Start() {
  // A manager that is not the registered instance must not touch global settings.
  if (instance.get() != this) return;
  hr::Time::targetFrameRate = kTargetFrameRate;
}

void GameManager::ChangeScene(const std::string& sceneName) { hr::SceneManager::LoadScene(sceneName); }

// Each flag means show when true and hide when false; neither means leave as it is. With (true,
// false) the banner is shown and the big banner is hidden.
void GameManager::ShowHideBannerBigBanner(bool banner, bool bigbanner) {
  WithAds([&](AdsRequests& ads) {
    if (banner) ads.ShowBanner(true);
    else ads.HideBanner();
  });
  // Asked again: the banner request may have replaced or removed the service.
  WithAds([&](AdsRequests& ads) {
    if (bigbanner) ads.ShowBigBanner(true);
    else ads.HideBigBanner();
  });
}

// In the hooks below the first argument is the banner and the second the big banner. A new
// screen's hook should state both, since whatever it passes replaces the previous screen's choice.
void GameManager::FirstLoadingStart() { ShowHideBannerBigBanner(true, true); }
void GameManager::MainMenuStart() { ShowHideBannerBigBanner(true, false); }
void GameManager::SettingPanelAds() { ShowHideBannerBigBanner(true, true); }
void GameManager::InfoPanelAds() { ShowHideBannerBigBanner(true, true); }
void GameManager::ExitPanelAds() { ShowHideBannerBigBanner(false, true); }
void GameManager::ModeSelectionStart() { ShowHideBannerBigBanner(true, false); }
void GameManager::LevelSelectionStart() { ShowHideBannerBigBanner(true, false); }
void GameManager::LoadingStart() { ShowHideBannerBigBanner(false, true); }
void GameManager::CharacterSelectionStart() { ShowHideBannerBigBanner(true, false); }
void GameManager::GamePlayStart() { ShowHideBannerBigBanner(true, false); }
// The two swap places: pausing gives (false, true), so only the big banner shows, and resuming
// gives (true, false).
void GameManager::PauseBigBanner(bool status) { ShowHideBannerBigBanner(!status, status); }
void GameManager::LevelCompleteBigBanner() { ShowHideBannerBigBanner(false, true); }
void GameManager::LevelFailBigBanner() { ShowHideBannerBigBanner(false, true); }
void GameManager::HideBanners() { ShowHideBannerBigBanner(false, false); }

void GameManager::ShowInterstitial() {
  WithAds([](AdsRequests& ads) { ads.ShowInterstitial(true); });
}

// A new request replaces the action of an earlier one, so at most one reward is pending. The
// action is stored before the ad is asked for, so it is already in place if the service reports
// the reward during the call. Without an ads service the action is stored all the same, but no
// video is requested.
void GameManager::RewardedAd(hr::Component& screen, std::function<void()> rewFunc) {
  RewardedFunc = RewardAction{&screen, screen.TypeName(), std::move(rewFunc)};
  WithAds([](AdsRequests& ads) { ads.ShowRewarded(); });
}

void GameManager::OnWatchVideoSuccess() {
  // Nothing has been stored yet, or the caller passed an empty function.
  if (!RewardedFunc.run) return;
  // Both tests are needed: the reference may already be empty, or the screen may still exist but
  // be on its way out. The action may use the screen, so it must not run in either case.
  if (!RewardedFunc.screen || RewardedFunc.screen->IsDestroying()) {
    hr::Log::Warning("game: reward earned after the " + RewardedFunc.screenType +
                     " screen that asked for it was gone; nothing runs");
    return;
  }
  // A copy: the action may store a new one while it runs.
  auto run = RewardedFunc.run;
  run();
}

// Sets the time scale and the flag together; gamePaused() reports only what went through here, not
// changes made to the time scale elsewhere.
void GameManager::isGamePaused(bool status) {
  // Only a level pauses, and a pause asked for in the frame it is left (focus lost, the pause
  // buttons settling) would outlive it: the next scene would run 10,000 times slower.
  if (status && hr::World::Current().HasPendingSceneLoad()) {
    hr::Log::Info("game: a pause asked for while the scene changes is ignored");
    return;
  }
  // Paused time crawls instead of stopping: at 0.0001, 10,000 real seconds pass for one second of
  // scaled time.
  hr::Time::timeScale = status ? kPausedTimeScale : 1.0f;
  GamePaused = status;
}

// None of these hooks checks whether its event has already gone out; each call passes one request
// on to the service, or does nothing when there is none.
void GameManager::FirstLoadingGA() {
  WithAnalytics([](AnalyticsRequests& m) { m.GA_FirstLoading(); });
}
void GameManager::MainMenuGA() {
  WithAnalytics([](AnalyticsRequests& m) { m.GA_MainMenu(); });
}
void GameManager::ModeSelectionGA() {
  WithAnalytics([](AnalyticsRequests& m) { m.GA_ModeSelection(); });
}
void GameManager::LevelSelectionGA() {
  WithAnalytics([](AnalyticsRequests& m) { m.GA_LevelSelection(); });
}
void GameManager::GamePlayGA() {
  WithAnalytics([](AnalyticsRequests& m) { m.GA_GamePlayStart(); });
}
void GameManager::LevelCompleteGA() {
  WithAnalytics([](AnalyticsRequests& m) { m.GA_LevelComplete(); });
}
void GameManager::LevelFailGA() {
  WithAnalytics([](AnalyticsRequests& m) { m.GA_LevelFail(); });
}

void GameManager::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  // GamePaused is read-only here because writing it alone would leave the time scale out of step;
  // the isGamePaused operation changes both.
  fields.Add("GameMode", GameMode)
      .Add("SurvivalLevelSelected", SurvivalLevelSelected)
      .Add("AttackLevelSelected", AttackLevelSelected)
      .Add("BullSelected", BullSelected)
      .AddTarget("GData", [this] { return GData; })
      .AddReadOnly("GamePaused", GamePaused)
      .Add("ToModeSelection", ToModeSelection)
      .Add("ToLevelSelection", ToLevelSelection)
      .Add("ToBullSelection", ToBullSelection)
      .Add("ToGamePlay", ToGamePlay)
      .Add("TempGameplay", TempGameplay)
      // Reads as the type of the screen that stored the action, null when none is stored.
      .AddComputed("RewardedFunc",
                   [this] { return RewardedFunc.run ? hr::Json(RewardedFunc.screenType) : hr::Json(nullptr); });
}

// Each operation calls the method of the same name, so it obeys the same guards as a call from a
// screen. RewardedAd has no entry, as it takes a live component and a callback.
void GameManager::Operations(hr::OpList& ops) {
  ops.Add("ChangeScene", [this](const std::string& scene) { ChangeScene(scene); })
      .Add("FirstLoadingStart", [this] { FirstLoadingStart(); })
      .Add("MainMenuStart", [this] { MainMenuStart(); })
      .Add("SettingPanelAds", [this] { SettingPanelAds(); })
      .Add("InfoPanelAds", [this] { InfoPanelAds(); })
      .Add("ExitPanelAds", [this] { ExitPanelAds(); })
      .Add("ModeSelectionStart", [this] { ModeSelectionStart(); })
      .Add("LevelSelectionStart", [this] { LevelSelectionStart(); })
      .Add("LoadingStart", [this] { LoadingStart(); })
      .Add("CharacterSelectionStart", [this] { CharacterSelectionStart(); })
      .Add("GamePlayStart", [this] { GamePlayStart(); })
      .Add("PauseBigBanner", [this](bool status) { PauseBigBanner(status); })
      .Add("LevelCompleteBigBanner", [this] { LevelCompleteBigBanner(); })
      .Add("LevelFailBigBanner", [this] { LevelFailBigBanner(); })
      .Add("HideBanners", [this] { HideBanners(); })
      .Add("ShowInterstitial", [this] { ShowInterstitial(); })
      .Add("OnWatchVideoSuccess", [this] { OnWatchVideoSuccess(); })
      .Add("isGamePaused", [this](bool status) { isGamePaused(status); })
      .Add("FirstLoadingGA", [this] { FirstLoadingGA(); })
      .Add("MainMenuGA", [this] { MainMenuGA(); })
      .Add("ModeSelectionGA", [this] { ModeSelectionGA(); })
      .Add("LevelSelectionGA", [this] { LevelSelectionGA(); })
      .Add("GamePlayGA", [this] { GamePlayGA(); })
      .Add("LevelCompleteGA", [this] { LevelCompleteGA(); })
      .Add("LevelFailGA", [this] { LevelFailGA(); });
}

// The instance is read at the time of each call, so the lookup follows whichever manager is
// registered then.
HR_REGISTER_TYPE("GameManager",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", GameManager::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(GameManager::instance.get()); }});
