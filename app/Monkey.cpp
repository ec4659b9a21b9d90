#include "app/Monkey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "ads/MonetizationManager.h"
#include "analytics/GameAnalyticsManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "game/PersistentDataManager.h"
#include "gameplay/Autoplay.h"
#include "gameplay/GamePlayHandler.h"
#include "scenes/GameScenes.h"
#include "screens/UIManager.h"
#include "sdk/SdkControl.h"

namespace hr::app {
namespace {

constexpr std::array<const char*, 3> kAxes = {"Horizontal", "Vertical", "Mouse X"};
constexpr std::array<const char*, 11> kKeys = {"space", "escape", "return", "w",  "a",   "s",
                                               "d",     "left",   "right",  "up", "down"};

// Buttons that lead on towards a level, and those that leave one.
bool LeadsIntoALevel(const std::string& name) {
  static const char* const kForward[] = {"PlayButton", "ModeFight", "ModeSurvival", "Play",
                                         "NextLevel",  "Restart",   "OK",           "Resume"};
  for (const char* f : kForward)
    if (name == f) return true;
  return name.rfind("AttackLevel", 0) == 0 || name.rfind("SurvivalLevel", 0) == 0;
}

bool LeavesALevelOrTheGame(const std::string& name) {
  static const char* const kLeaving[] = {"MainMenu", "Home", "Back", "ExitButton", "ExitYes"};
  for (const char* f : kLeaving)
    if (name == f) return true;
  return false;
}

// Parses the stored text only when it differs from the one last found readable.
bool RecordReadable(const char* key, std::string& lastReadable) {
  const auto text = Prefs::Find(key);
  if (!text) return true;  // not saved yet
  if (*text == lastReadable) return true;
  if (!nlohmann::json::parse(*text, nullptr, false).is_object()) return false;
  lastReadable = *text;
  return true;
}

struct LiveManagers {
  std::size_t game = 0, store = 0, analytics = 0, mediation = 0, sound = 0;
};

// One walk over every object for all five counts: the check runs after every frame.
LiveManagers CountManagers() {
  LiveManagers n;
  World::Current().ForEachObject([&](GameObject& g) {
    for (const auto& c : g.components()) {
      if (c->IsDestroying()) continue;
      // Exact types: no class derives from these, and five failed dynamic_casts on every
      // component after every frame were most of a monkey run's time.
      const Component& comp = *c;
      const std::type_info& t = typeid(comp);
      if (t == typeid(GameManager)) ++n.game;
      else if (t == typeid(PersistentDataManager)) ++n.store;
      else if (t == typeid(GameAnalyticsTalvorin::GameAnalyticsManager)) ++n.analytics;
      else if (t == typeid(MonetizationKorvend::MonetizationManager)) ++n.mediation;
      else if (t == typeid(SoundManager)) ++n.sound;
    }
  });
  return n;
}

}  // namespace

Monkey::Monkey(std::uint64_t seed) : rng_(seed), seed_(seed) {}

bool Monkey::Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

void Monkey::BeginGame() {
  ++games_;
  focused_ = true;
  const auto pick = [&](std::initializer_list<const char*> options) {
    const auto i = std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(rng_);
    return *(options.begin() + static_cast<std::ptrdiff_t>(i));
  };
  // Every setting is valid by construction; an error here would be the stand-ins' fault.
  (void)sdk::ApplySdkSetting("banner.init", pick({"ok", "ok", "fail", "never", "2"}));
  (void)sdk::ApplySdkSetting("video.init", pick({"ok", "ok", "fail", "never", "1"}));
  (void)sdk::ApplySdkSetting("banner.fill", pick({"on", "on", "off"}));
  (void)sdk::ApplySdkSetting("video.fill", pick({"on", "on", "off"}));
  (void)sdk::ApplySdkSetting("reward", pick({"earn", "skip", "close"}));
  (void)sdk::ApplySdkSetting("consent", pick({"not_required", "required", "obtained", "unknown"}));
  (void)sdk::ApplySdkSetting("consent.form", pick({"on", "off"}));
  // How long this game is played before heading for the exit [s of clock time].
  gameLength_ = std::uniform_real_distribution<double>(60.0, 900.0)(rng_);
  gameBegan_ = Time::unscaledTime;
  restless_ = false;
}

// Buttons that a player who only steers still presses: the objective's OK and the result panels'.
bool HandsOffButton(const std::string& name) {
  return name == "OkButton" || name == "NextLevel" || name == "Restart" || name == "MainMenu";
}

void Monkey::PressAButton(bool inLevel) {
  std::vector<Button*> buttons, forward;
  for (Button* b : FindObjectsOfType<Button>()) {
    if (!b->IsClickable()) continue;
    const std::string& name = b->gameObject().name;
    if (inLevel && handsOff_ && !HandsOffButton(name)) continue;
    // Leaving is kept rare, so that a game gets far and a level is played out, until the game
    // has lasted long enough: then the way out is taken, so that games end and start anew.
    const bool leaving = LeavesALevelOrTheGame(name);
    if (leaving && !restless_ && !Chance(0.15)) continue;
    buttons.push_back(b);
    if (restless_ ? leaving : LeadsIntoALevel(name)) forward.push_back(b);
  }
  // Mostly on towards a level from the menus (or out, once restless); anything on screen in a
  // level.
  const bool lean = restless_ || !inLevel;
  const std::vector<Button*>& from = (lean && !forward.empty() && Chance(0.8)) ? forward : buttons;
  if (from.empty()) return;
  Button* b = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng_)];
  ++presses_;
  b->Click();
}

void Monkey::FollowScene() {
  const std::string& scene = SceneManager::GetActiveScene().name;
  const UIManager* ui = UIManager::Instance.get();
  if (scene == "GamePlay" && ui != nullptr && !levelDecided_ && (ui->levelWon() || ui->levelFailed())) {
    levelDecided_ = true;
    ++(ui->levelWon() ? outcomes_.won : outcomes_.lost);
  }
  // A restart or next level reloads GamePlay: a new UIManager means a new level.
  const std::uint64_t uiId = ui != nullptr ? ui->GetInstanceID() : 0;
  const bool newLevel = scene == "GamePlay" && (scene_ != "GamePlay" || uiId != levelUiId_);
  if (newLevel) {
    if (scene_ == "GamePlay" && !levelDecided_) ++outcomes_.left;
    levelDecided_ = false;
    levelUiId_ = uiId;
    // Some levels are played by the expert bot through the player's controls, some only steered
    // at random (the crowd escapes, the bulls catch up), the rest with every button in reach.
    const double style = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    handsOff_ = style >= 0.4 && style < 0.7;
    if (style < 0.4) gameplay::StartAutoplay();
    else gameplay::StopAutoplay();
  } else if (scene != "GamePlay" && scene_ == "GamePlay") {
    if (!levelDecided_) ++outcomes_.left;
    gameplay::StopAutoplay();
  }
  scene_ = scene;
}

void Monkey::Act() {
  FollowScene();
  if (!restless_ && Time::unscaledTime - gameBegan_ > gameLength_) restless_ = true;
  const bool inLevel = scene_ == "GamePlay";
  // About three presses a second in the menus: frantic, yet slow enough for a screen to settle.
  // Fewer in a level, so that it gets played.
  if (Chance(inLevel ? 0.003 : 0.01)) PressAButton(inLevel);
  if (Chance(0.02)) {
    const char* axis = kAxes[std::uniform_int_distribution<std::size_t>(0, kAxes.size() - 1)(rng_)];
    const float v = Chance(0.3) ? 0.0f : std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng_);
    Input::SetAxis(axis, v);
  }
  // A player who only steers keeps to the steering keys (no Escape, no Return).
  if (Chance(0.005)) {
    const std::size_t first = inLevel && handsOff_ ? 3 : 0;
    Input::TapKey(kKeys[std::uniform_int_distribution<std::size_t>(first, kKeys.size() - 1)(rng_)]);
  }
  if (Chance(0.01)) {
    Input::SetPointerPosition({std::uniform_real_distribution<float>(0.0f, 1920.0f)(rng_),
                               std::uniform_real_distribution<float>(0.0f, 1080.0f)(rng_)});
    Input::SetPointerHeld(!Input::GetPointer());
  }
  if (Chance(0.01)) {
    // A few fingers at once, so that buttons and the stick see overlapping touches.
    const int id = std::uniform_int_distribution<int>(0, 2)(rng_);
    const glm::vec2 at{std::uniform_real_distribution<float>(0.0f, 1920.0f)(rng_),
                       std::uniform_real_distribution<float>(0.0f, 1080.0f)(rng_)};
    const Touch* t = Input::GetTouch(id);
    const bool down = t != nullptr && !t->ended;
    Input::SetTouch(id, down && Chance(0.5) ? t->position : at, !down || Chance(0.5));
  }
  // Focus changes pause a level; in a level they come rarely enough for it to be played out.
  if (Chance(inLevel ? (handsOff_ ? 0.00002 : 0.0002) : 0.001)) {
    focused_ = !focused_;
    World::Current().SetFocus(focused_);
  } else if (!focused_ && Chance(0.01)) {
    focused_ = true;
    World::Current().SetFocus(true);
  }
  if (Chance(0.0005)) (void)sdk::ApplySdkSetting("reward", Chance(0.5) ? "earn" : "skip");
}

std::optional<std::string> Monkey::Check() {
  const LiveManagers live = CountManagers();
  if (live.game != 1) return "live game managers: " + std::to_string(live.game);
  if (live.store != 1) return "live save stores: " + std::to_string(live.store);
  if (live.analytics != 1) return "live analytics managers: " + std::to_string(live.analytics);
  if (live.mediation != 1) return "live mediation managers: " + std::to_string(live.mediation);
  if (live.sound > 1) return "live sound managers: " + std::to_string(live.sound);

  const GameData& d = GameData::Shared();
  if (d.Coins < 0) return "coins below zero: " + std::to_string(d.Coins);
  if (d.TotalScores < 0) return "total score below zero: " + std::to_string(d.TotalScores);
  if (GamePlayHandler* h = GamePlayHandler::instance.get()) {
    if (h->Coins < 0 || h->Score < 0)
      return "level counters below zero: score " + std::to_string(h->Score) + ", coins " + std::to_string(h->Coins);
  }
  const auto levels = [](int v) { return v >= 0 && v <= 10; };
  if (!levels(d.AttackLevelCompleted) || !levels(d.SurvivalLevelCompleted))
    return "completed levels out of 0..10: " + std::to_string(d.AttackLevelCompleted) + ", " +
           std::to_string(d.SurvivalLevelCompleted);
  if (d.AttackLevelCompleted < maxAttack_ || d.SurvivalLevelCompleted < maxSurvival_)
    return "completed levels fell: attack " + std::to_string(maxAttack_) + " -> " +
           std::to_string(d.AttackLevelCompleted) + ", survival " + std::to_string(maxSurvival_) + " -> " +
           std::to_string(d.SurvivalLevelCompleted);
  maxAttack_ = d.AttackLevelCompleted;
  maxSurvival_ = d.SurvivalLevelCompleted;

  if (Time::timeScale != 1.0f && Time::timeScale != 0.0001f) return "time scale " + std::to_string(Time::timeScale);
  const std::string& scene = SceneManager::GetActiveScene().name;
  if (std::find(std::begin(game::kSceneNames), std::end(game::kSceneNames), scene) == std::end(game::kSceneNames))
    return "active scene '" + scene + "' is not one of the game's";
  // Only a level pauses; a pause that outlives it freezes the loading screen for hours.
  if (scene != "GamePlay" && Time::timeScale != 1.0f) return "the game is still paused in " + scene;
  if (!RecordReadable("GameData", checkedGameData_) || !RecordReadable("GameAnalytics", checkedAnalytics_))
    return "a stored record is unreadable";
  return std::nullopt;
}

int Monkey::Run(double seconds, const std::function<World*()>& startGame, const std::function<void()>& endGame,
                std::ostream& out, std::ostream& err) {
  double spent = 0;
  while (spent < seconds) {
    World* world = startGame();
    if (world == nullptr) {
      err << "monkey: the game did not start (seed " << seed_ << ", game " << games_ + 1 << ")" << std::endl;
      return 3;
    }
    BeginGame();
    const double begin = Time::unscaledTime;
    while (!world->quitRequested() && spent + (Time::unscaledTime - begin) < seconds) {
      Act();
      world->Frame();
      ++frames_;
      ++framesIn_[SceneManager::GetActiveScene().name];
      if (afterFrame) afterFrame(frames_);
      if (auto broken = Check()) {
        err << "monkey: " << *broken << " (seed " << seed_ << ", game " << games_ << ", frame " << Time::frameCount
            << ")" << std::endl;
        endGame();
        return 1;
      }
    }
    spent += Time::unscaledTime - begin;
    endGame();
  }
  out << "monkey: " << games_ << " games, " << frames_ << " frames, " << presses_ << " presses, "
      << static_cast<long long>(spent) << " s; no invariant broken (seed " << seed_ << ")" << std::endl;
  out << "monkey: levels won " << outcomes_.won << ", lost " << outcomes_.lost << ", left " << outcomes_.left
      << std::endl;
  out << "monkey: frames per scene:";
  for (const auto& [scene, n] : framesIn_) out << " " << scene << " " << n;
  out << std::endl;
  return 0;
}

}  // namespace hr::app
