#include "scenes/GameScenes.h"

#include "ads/AdsAutomation.h"
#include "ads/AdsSetup.h"
#include "analytics/GameAnalyticsManager.h"
#include "audio/AudioClipsSource.h"
#include "audio/ClipBank.h"
#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/GameManager.h"
#include "game/PersistentDataManager.h"
#include "scenes/GamePlayScene.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/LoadingScriptHandler.h"
#include "screens/StartLoading.h"
#include "sdk/analytics/AnalyticsService.h"

namespace hr::game {
namespace {

GameObject& MakeCanvas(const char* name) {
  GameObject& go = GameObject::Create(name);
  go.AddComponent<Canvas>();
  go.AddComponent<RectTransform>().Stretch();
  return go;
}

// A full-screen fill behind the screen's content, in the menus' colour so that the game opens
// and loads in the same warm palette it is played in.
void MakeBackground(GameObject& canvas) {
  GameObject& go = GameObject::Create("Background", &canvas);
  go.AddComponent<RectTransform>().Stretch();
  auto& image = go.AddComponent<Image>();
  image.color = menu::colors::kBackdrop;
  image.sprite = MakeSprite("backdrop", kReferenceSize);
  image.raycastTarget = false;
  image.backdrop = true;
}

Image& MakeImage(const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 size, glm::vec4 color) {
  GameObject& go = GameObject::Create(name, &parent);
  go.AddComponent<RectTransform>().Place(anchor, {0.0f, 0.0f}, size);
  auto& image = go.AddComponent<Image>();
  image.color = color;
  image.sprite = MakeSprite(name, size);
  return image;
}

// A loading bar: a dark track with the filling image on top, starting empty. It sits above the
// big banner's corner at the bottom left and below the banner at the top.
Image& MakeBar(const char* name, GameObject& canvas) {
  MakeImage("BarTrack", canvas, {0.5f, 0.5f}, {1200.0f, 40.0f}, menu::colors::kPanel);
  Image& bar = MakeImage(name, canvas, {0.5f, 0.5f}, {1200.0f, 40.0f}, menu::colors::kPrimary);
  bar.fillMethod = ImageFill::Horizontal;
  bar.fillAmount = 0;
  return bar;
}

void BuildSplash() {
  // The menu's clips are read while the splash shows.
  ClipBank::Prefetch();
  CreateLongLivedManagers();
  GameObject& canvas = MakeCanvas("SplashCanvas");
  MakeBackground(canvas);
  // The main menu's logo plate, so that the splash hands over to the menu without a jump in style.
  Image& plate = menu::MakePanel("TitlePlate", canvas, {{0.5f, 0.5f}, {0.0f, -190.0f}, {940.0f, 250.0f}},
                                 menu::colors::kSecondary);
  menu::MakeText("Title", plate.gameObject(), "HORNRUSH", {{0.5f, 0.5f}, {0.0f, 0.0f}, {900.0f, 200.0f}}, 140,
                 menu::colors::kGold, true);
  Image& bar = MakeBar("LoadingFilImage", canvas);
  auto& screen = GameObject::Create("StartLoading").AddComponent<StartLoading>();
  screen.LoadingFilImage = &bar;
  screen.Gdata = &GameData::Shared();
}

void BuildLoading() {
  GameObject& canvas = MakeCanvas("LoadingCanvas");
  MakeBackground(canvas);
  Image& bar = MakeBar("LoadingBar", canvas);
  GameObject& label = GameObject::Create("LoadingProgress", &canvas);
  label.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0.0f, -80.0f}, {800.0f, 80.0f});
  auto& progress = label.AddComponent<Text>();
  progress.text = "Loading...";
  progress.color = menu::colors::kText;
  auto& screen = GameObject::Create("LoadingScriptHandler").AddComponent<LoadingScriptHandler>();
  screen.LoadingBar = &bar;
  screen.LoadingProgress = &progress;
}

}  // namespace

void RegisterGameScenes() {
  for (const char* name : kSceneNames) SceneManager::Register(name, [] {});
  MonetizationKorvend::RegisterAdsAutomation();
  SceneManager::Register("Splash", BuildSplash);
  SceneManager::Register("Loading", BuildLoading);
  RegisterGamePlayScene();
  SceneManager::Register("MainMenu", BuildMainMenuScene);
  SceneManager::Register("ModeSelection", BuildModeSelectionScene);
  SceneManager::Register("LevelSelection", BuildLevelSelectionScene);
  SceneManager::Register("BullSelection", BuildBullSelectionScene);
}

void CreateLongLivedManagers() {
  // Each registers itself and moves to the persistent scene; on a second call the newcomers
  // remove themselves.
  GameObject::Create("GameManager").AddComponent<GameManager>();
  GameObject::Create("PersistentDataManager").AddComponent<PersistentDataManager>();
  GameObject::Create("GameAnalyticsManager").AddComponent<GameAnalyticsTalvorin::GameAnalyticsManager>();
  MonetizationKorvend::CreateAdsObjects();
}

void ResetSharedState() {
  GameData::Shared().RestoreShipped();
  GA::Shared().RestoreShipped();
  Singleton<SoundManager>::ResetStatics();
  AudioManager::IsSoundOn = true;
  AudioManager::IsMusicOn = true;
  sdk::AnalyticsService::Reset();
}

}  // namespace hr::game
