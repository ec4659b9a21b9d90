/*
 * Runs the whole process from parsed options to exit code. Run settles the cases that need no game
 * first (help, version, balance), then checks the scene name and the script, and only then goes to
 * the bench, the monkey or a normal game. Start resets the shared state and builds world_, which
 * the script runner, the window loop or Play then drives. World, data directory and killed flag
 * are kept in the App, so the log can be written after the game and the caller can ask how it
 * ended.
 */
#include "app/App.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <random>

#include "ads/ServerIntegrationManager.h"
#include "app/Balance.h"
#include "app/Monkey.h"
#include "app/Runner.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/GameData.h"
#include "scenes/CrowdBenchScene.h"
#include "scenes/GameScenes.h"
#include "sdk/analytics/AnalyticsService.h"

namespace hr::app {

App::App() = default;
App::~App() = default;

namespace {
/// A seed for a run started without --seed; it is logged so that the run can be replayed.
std::uint64_t DrawSeed() {
  // Two draws fill the upper and the lower half of the 64-bit seed.
  std::random_device rd;
  return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}
}  // namespace

// Prepares one game: data directory, shared state, preferences, seed, world and first scene, in
// that order. An unusable directory ends the start before any state is reset, while unusable
// preferences are only logged.
int App::Start(const Options& o, std::ostream& err) {
  std::error_code ec;
  std::filesystem::create_directories(o.dataDir, ec);
  // create_directories reports no error for a directory that already exists; the second check
  // catches a path that still is not one.
  if (ec || !std::filesystem::is_directory(o.dataDir, ec)) {
    err << "hornrush: cannot use data directory " << o.dataDir.string() << ": "
        << (ec ? ec.message() : "not a directory") << std::endl;
    return kExitBadInput;
  }
  dataDir_ = o.dataDir;
  // A fresh start, also when tests run several games in one process.
  Log::ClearCapture();
  game::ResetSharedState();
  Platform::SetHeadless(true);
  Platform::SetDataDirectory(dataDir_);
  if (!Prefs::Open(dataDir_)) Log::Error("app: preferences in " + dataDir_.string() + " unusable; kept in memory only");

  const std::uint64_t seed = o.seed ? *o.seed : DrawSeed();
  // Seeded before the world and its scene are built, so that their random draws are replayed too.
  Random::Seed(seed);
  Log::Info("app: random seed " + std::to_string(seed) + (o.seed ? "" : " (replay with --seed)"));

  ServerIntegrationManager::SetConfigurationURL(o.adsConfigUrl);
  world_ = std::make_unique<World>();
  // With --fps 50 each frame advances the game by 0.02 s, whatever the real time taken.
  if (o.fps) world_->SetFixedFrameStep(1.0 / *o.fps);

  if (o.start) {
    // A start in a named scene skips the first scene, so the long-lived managers are created here,
    // before the scene that may look for them is loaded.
    game::CreateLongLivedManagers();
    world_->LoadSceneNow(*o.start);
  } else {
    world_->LoadSceneNow(game::kFirstScene);
  }
  return kExitOk;
}

namespace {
std::string Stamp() {
  char buf[64];
  std::snprintf(buf, sizeof buf, "[frame %lld, %.3f s] ", static_cast<long long>(Time::frameCount), Time::time);
  return buf;
}
}  // namespace

// Steps the world frame by frame until it quits, reaches MainMenu or runs out of time, and prints
// scene changes and analytics events on the way.
int App::Play(std::ostream& out, std::ostream& err) {
  // Until the window exists, playing means the headless splash-to-menu run, told as it goes.
  World& w = *world_;
  std::string scene = w.activeScene().name;
  std::size_t events = 0;
  out << Stamp() << "scene " << scene << std::endl;
  const double limit = Time::unscaledTime + kPlayTimeLimit;
  while (!w.quitRequested()) {
    w.Frame();
    const Json analytics = Paths::Analytics();
    // The count is kept across frames, so each event is printed once, in the frame after which it
    // first appears in the list.
    for (; events < analytics.size(); ++events)
      out << Stamp() << "analytics " << analytics[events].get<std::string>() << std::endl;
    if (w.activeScene().name != scene) {
      scene = w.activeScene().name;
      out << Stamp() << "scene " << scene << std::endl;
    }
    if (scene == "MainMenu") break;
    if (Time::unscaledTime >= limit) {
      err << "hornrush: the game did not reach MainMenu within " << kPlayTimeLimit << " s; it is on " << scene
          << std::endl;
      // The game still quits in the normal way, but the result of that quit is ignored: the
      // timeout decides the exit code.
      Runner(std::string("play"), paths_, out, err).QuitAsPlayer(0);
      return kExitExpectFailed;
    }
  }
  // The loop also ends by break at MainMenu, so a quit requested in that same frame is told apart
  // here and not asked for again.
  if (w.quitRequested()) {
    out << Stamp() << "the game quit" << std::endl;
    return kExitOk;
  }
  out << Stamp() << "reached MainMenu; quitting" << std::endl;
  return Runner(std::string("play"), paths_, out, err).QuitAsPlayer(0).exitCode;
}

// Gives the monkey two callbacks, one to start a fresh game and one to end it. A failed start
// hands it a null world, and the code of that start then wins over the monkey's own.
int App::PlayMonkey(const Options& o, std::ostream& out, std::ostream& err) {
  Options each = o;
  const std::uint64_t seed = o.seed ? *o.seed : DrawSeed();
  Monkey monkey(seed);
  long long game = 0;
  int startCode = kExitOk;
  auto startGame = [&]() -> World* {
    // The old world must be gone before Start resets the state it shares with the next one.
    world_.reset();
    // Each game draws its own random source from the run's seed, so a game replays alone too.
    each.seed = seed + static_cast<std::uint64_t>(game++);
    startCode = Start(each, err);
    // Thousands of games: only warnings and errors reach the terminal; hornrush.log keeps all.
    Log::SetEchoLevel(LogLevel::Warning);
    return startCode == kExitOk ? world_.get() : nullptr;
  };
  auto endGame = [&] {
    if (world_ && !world_->quitRequested()) Runner(std::string("monkey"), paths_, out, err).QuitAsPlayer(0);
    // Written at the end of each game, because the next Start clears the captured lines. The file
    // is truncated each time, so it holds one game's log.
    WriteLogFile();
    world_.reset();
  };
  const int code = monkey.Run(o.monkeySeconds, startGame, endGame, out, err);
  return startCode != kExitOk ? startCode : code;
}

int App::RunBench(const Options& o, std::ostream& out, std::ostream& err) {
  (void)err;
  Log::ClearCapture();
  Log::SetEchoLevel(LogLevel::Warning);
  Platform::SetHeadless(true);
  // A fixed default seed keeps benches without --seed comparable with each other.
  Random::Seed(o.seed.value_or(1));
  world_ = std::make_unique<World>();
  const bench::CrowdBenchResult r = bench::RunCrowdBench(o.benchPeople, o.benchFrames);
  out << "crowd " << o.benchPeople << " people, " << o.benchFrames << " frames: " << r.Line() << std::endl;
  world_.reset();
  return r.baked ? kExitOk : kExitInternal;
}

void App::WriteLogFile() const {
  // The directory stays empty until Start has accepted one; before that there is nowhere to write.
  if (dataDir_.empty()) return;
  std::ofstream f(dataDir_ / "hornrush.log", std::ios::trunc);
  for (const auto& l : Log::Lines())
    f << (l.level == LogLevel::Error     ? "[error] "
          : l.level == LogLevel::Warning ? "[warning] "
                                         : "[info] ")
      << l.text << '\n';
}

int App::Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
             const EnvLookup& env) {
  // Cleared first, so that a second Run on the same App does not report the kill of the one
  // before.
  killed_ = false;
  try {
    const ParsedCommandLine cl = ParseCommandLine(args, env);
    if (!cl.error.empty()) {
      err << "hornrush: " << cl.error << "\n(see hornrush --help)" << std::endl;
      return kExitBadInput;
    }
    const Options& o = cl.options;
    NavigationSystem::SetDefaultThreads(o.threads.value_or(0));
    if (o.help) {
      out << UsageText();
      return kExitOk;
    }
    if (o.version) {
      out << VersionText() << std::endl;
      return kExitOk;
    }
    // Before any game state exists: the report forks a process per level. The levels already
    // fill the cores, so each steps its crowd on one thread unless told otherwise.
    if (o.balance) {
      NavigationSystem::SetDefaultThreads(o.threads.value_or(1));
      return RunBalance(o.balanceRuns, o.seed ? *o.seed : DrawSeed(), out, err);
    }
    game::RegisterGameScenes();
    if (o.start && !SceneManager::IsRegistered(*o.start)) {
      std::string names;
      for (const auto& n : SceneManager::RegisteredNames()) names += (names.empty() ? "" : ", ") + n;
      err << "hornrush: --start: no scene named '" << *o.start << "' (scenes: " << names << ")" << std::endl;
      return kExitBadInput;
    }
    std::ifstream file;
    if (o.script && *o.script != "-") {
      // On Linux a directory can be opened for reading and fails only at the first read, so it is
      // ruled out before the open.
      std::error_code ec;
      if (std::filesystem::is_directory(*o.script, ec)) {
        err << "hornrush: cannot read script " << *o.script << ": it is a directory" << std::endl;
        return kExitBadInput;
      }
      file.open(*o.script);
      if (!file) {
        err << "hornrush: cannot read script " << *o.script << ": " << std::strerror(errno) << std::endl;
        return kExitBadInput;
      }
    }
    // Headless, the interface lays out for a screen of this size; a window then says its own.
    UiScreen::SetPixelSize(o.width, o.height);
    if (o.bench) {
      const int code = RunBench(o, out, err);
      return code;
    }
    if (o.monkeySeconds > 0) {
      const int code = PlayMonkey(o, out, err);
      WriteLogFile();
      return code;
    }
    render::RegisterRenderAutomation();
    // A `screenshot` in a headless run opens an offscreen surface; it is closed with the run,
    // while SDL and GL are still there, not at static teardown.
    struct CloseScreenshots {
      ~CloseScreenshots() { render::CloseHeadlessRenderer(); }
    } closeScreenshots;
    // Declared after closeScreenshots and before detach: locals go in reverse order, so the world
    // is detached first, then the window closes, then the offscreen surface.
    std::unique_ptr<render::Renderer> window;
    if (!o.headless) {
      render::RendererOptions ro;
      ro.window.allowOffscreen = false;
      ro.window.width = o.width;
      ro.window.height = o.height;
      std::string why;
      window = render::Renderer::Create(ro, why);
      if (!window) {
        err << "hornrush: cannot open a window (" << why << "); run with --headless" << std::endl;
        return kExitBadInput;
      }
    }
    // The window is opened before the game starts, so a failure there leaves no half-started game
    // behind.
    if (const int code = Start(o, err); code != kExitOk) return code;
    // The world lets go of the window before the window goes.
    struct Detach {
      World* w;
      ~Detach() {
        // The world is a member and outlives this function, so it must not keep a pointer to the
        // local window. Headless, w is null and there is nothing to detach.
        if (w) w->GetSystem<render::WindowSystem>().Detach();
      }
    } detach{window ? world_.get() : nullptr};
    if (window) {
      // Start has set headless mode, so this has to come after it.
      Platform::SetHeadless(false);
      world_->GetSystem<render::WindowSystem>().Attach(window.get());
    }

    int code = kExitOk;
    // A script takes precedence over the window loop: with both, the runner drives the world while
    // the window stays attached.
    if (o.script) {
      Runner runner(*o.script, paths_, out, err);
      const RunOutcome r = *o.script == "-" ? runner.Run(in, false) : runner.Run(file, true);
      killed_ = r.killed;
      code = r.exitCode;
    } else if (window) {
      render::RunWindowed(*world_, *window);
    } else {
      code = Play(out, err);
    }
    WriteLogFile();
    return code;
  } catch (const std::exception& e) {
    err << "hornrush: internal error: " << e.what() << std::endl;
    return kExitInternal;
  }
}

}  // namespace hr::app
