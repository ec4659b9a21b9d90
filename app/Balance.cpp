/*
 * Measures how hard each level is by letting two bots play it many times and printing one JSON
 * line per mode, level and bot. RunBalance forks a process per such job, because a game lives in
 * process-wide state and two cannot run side by side in one process. The child plays its runs
 * through PlayBalanceRun, sums them up with BalanceLine and sends the line back through a pipe.
 * The parent reaps the children in any order but prints in job order, then adds a summary.
 */
#include "app/Balance.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Cores.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/GameManager.h"
#include "gameplay/Autoplay.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CasualBot.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectiveHandler.h"
#include "scenes/GameScenes.h"
#include "screens/UIManager.h"

namespace hr::app {

const char* BalanceBotName(BalanceBot bot) { return bot == BalanceBot::expert ? "expert" : "casual"; }

// Mode 1, level 2, run 3 gives the factor 1 + 1000003 + 20014 + 3 = 1020021. Below 10007 runs,
// neighbouring levels cannot share a factor. The bot is not part of it, so both bots meet the same
// seeds. Unsigned overflow simply wraps.
std::uint64_t BalanceSeed(std::uint64_t base, int mode, int level, int run) {
  // splitmix64 over the run's place, so that neighbouring runs get unrelated seeds.
  std::uint64_t z =
      base + 0x9E3779B97F4A7C15ull * (1 + static_cast<std::uint64_t>(mode) * 1000003ull +
                                      static_cast<std::uint64_t>(level) * 10007ull + static_cast<std::uint64_t>(run));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Plays one game from a full reset to a win, a loss or the time limit. A run that hits the limit
// counts as not won, and a missing game manager returns the default result.
BalanceRun PlayBalanceRun(int mode, int level, BalanceBot bot, std::uint64_t seed, double limit,
                          const std::function<void()>& eachFrame) {
  // A fresh game with nothing saved: the runs never touch a player's progress.
  Log::ClearCapture();
  Log::SetEchoLevel(LogLevel::Error);
  Platform::Reset();
  Platform::SetHeadless(true);
  // An empty directory and closed preferences keep the run off the disk.
  Platform::SetDataDirectory({});
  Prefs::Close();
  game::ResetSharedState();
  SceneManager::ClearRegistry();
  game::RegisterGameScenes();
  Random::Seed(seed);

  BalanceRun result;
  auto world = std::make_unique<World>();
  game::CreateLongLivedManagers();
  // One frame lets the new managers wake, so that the game manager can be looked up and given its
  // mode and level before the GamePlay scene reads them.
  world->Frame();
  GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return result;
  gm->GameMode = mode;
  if (mode == gameplay::kAttack) gm->AttackLevelSelected = level;
  else gm->SurvivalLevelSelected = level;
  gm->BullSelected = 0;
  world->LoadSceneNow("GamePlay");
  if (bot == BalanceBot::expert) gameplay::StartAutoplay();
  else gameplay::StartCasualBot(seed);

  UIManager* ui = UIManager::Instance.get();
  std::optional<double> started;
  // The cap bounds the whole loop in case play never starts: with a limit of 60 it ends 180 s from
  // here.
  const double cap = Time::time + limit + 120.0;  // the objective is read well within two minutes
  while (ui != nullptr && !ui->levelWon() && !ui->levelFailed() && Time::time < cap) {
    world->Frame();
    if (eachFrame) eachFrame();
    // Looked up anew after every frame, since the frame may have destroyed or replaced the screen
    // manager.
    ui = UIManager::Instance.get();
    if (!started) {
      ObjectiveHandler* objective = ObjectiveHandler::Instance.get();
      // The clock starts when the objective is gone or hidden, so the time spent reading it counts
      // neither towards the limit nor in the reported seconds.
      if (objective == nullptr || !objective->gameObject().activeInHierarchy()) started = Time::time;
    } else if (Time::time - *started >= limit) {
      break;
    }
  }
  result.won = ui != nullptr && ui->levelWon() && !ui->levelFailed();
  // If play never started, both terms are the same and the result is 0.
  result.seconds = Time::time - started.value_or(Time::time);
  float health = 0;
  if (mode == gameplay::kAttack) {
    // Attack reports the bull's health as a percentage: 30 of 40 gives 75. A missing bull or a
    // zero maximum leaves 0.
    if (BullMovement* b = BullMovement::instance.get(); b != nullptr && b->MaxHealth > 0)
      health = 100.0f * b->currentHealth / b->MaxHealth;
  } else {
    health = gameplay::SharedPlayerHealth();
  }
  // The finite check comes first because clamp lets NaN through and lround has no defined result
  // for it.
  result.health = std::isfinite(health) ? static_cast<int>(std::lround(std::clamp(health, 0.0f, 100.0f))) : 0;

  gameplay::StopAutoplay();
  gameplay::StopCasualBot();
  world.reset();
  return result;
}

// Sorts its own copy, so the caller's order is kept. {3, 1, 2} gives 2, {1, 2, 3, 4} gives 2.5,
// and no values give nullopt.
std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string BalanceLine(int mode, int level, BalanceBot bot, const std::vector<BalanceRun>& runs) {
  std::vector<double> seconds, health;
  // Only won runs enter the medians, so the length of seconds is also the number of wins. Without
  // a win both medians are written as null.
  for (const BalanceRun& r : runs)
    if (r.won) {
      seconds.push_back(r.seconds);
      health.push_back(r.health);
    }
  nlohmann::ordered_json j;
  j["mode"] = mode;
  j["level"] = level;
  j["bot"] = BalanceBotName(bot);
  j["runs"] = runs.size();
  j["wins"] = seconds.size();
  // Rounded to one decimal: 41.27 becomes 412.7, then 413, then 41.3.
  if (auto m = Median(seconds)) j["median_seconds"] = std::round(*m * 10.0) / 10.0;
  else j["median_seconds"] = nullptr;
  if (auto m = Median(health)) j["median_health"] = std::lround(*m);
  else j["median_health"] = nullptr;
  return j.dump();
}

namespace {

struct Job {
  int mode = 0;
  int level = 0;
  BalanceBot bot = BalanceBot::expert;
  pid_t pid = -1;
  int fd = -1;
  std::string line;
  bool done = false;
};

// The child's whole life: play the runs, write the line, leave without running the parent's
// exit handlers.
[[noreturn]] void RunChild(const Job& job, int runs, std::uint64_t seed, int fd) {
  int code = 0;
  try {
    std::vector<BalanceRun> results;
    results.reserve(static_cast<std::size_t>(std::max(runs, 0)));
    for (int r = 0; r < runs; ++r)
      results.push_back(PlayBalanceRun(job.mode, job.level, job.bot, BalanceSeed(seed, job.mode, job.level, r)));
    const std::string line = BalanceLine(job.mode, job.level, job.bot, results) + "\n";
    std::size_t sent = 0;
    // write may take only part of the line, or be interrupted by a signal, so it repeats until
    // everything is sent.
    while (sent < line.size()) {
      const ssize_t n = ::write(fd, line.data() + sent, line.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        code = 3;
        break;
      }
      sent += static_cast<std::size_t>(n);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hornrush: balance run failed: %s\n", e.what());
    code = 3;
  }
  ::close(fd);
  // _Exit does not flush the C streams, so they are flushed by hand first.
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

int RunBalance(int runs, std::uint64_t seed, std::ostream& out, std::ostream& err) {
  const auto began = std::chrono::steady_clock::now();
  std::vector<Job> jobs;
  for (int mode = 0; mode < 2; ++mode)
    for (int level = 0; level < gameplay::kLevelsPerMode; ++level)
      for (BalanceBot bot : {BalanceBot::expert, BalanceBot::casual}) {
        Job job;
        job.mode = mode;
        job.level = level;
        job.bot = bot;
        jobs.push_back(job);
      }
  // The long courses first, so that the short ones fill the gaps at the end.
  std::vector<std::size_t> order(jobs.size());
  // Only the indices are sorted; jobs keeps its order, which is the order of the printed lines.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // A rough weight, not a time: level 3 in mode 1 with the casual bot costs 6 + 1 + 1 = 8, level
    // 0 in mode 0 with the expert costs 0.
    auto cost = [&](const Job& j) { return j.level * 2 + j.mode + (j.bot == BalanceBot::casual ? 1 : 0); };
    return cost(jobs[a]) > cost(jobs[b]);
  });
  const long cores = UsableCores();
  const std::size_t workers = static_cast<std::size_t>(std::clamp<long>(cores, 1, static_cast<long>(jobs.size())));

  // Text still buffered at the fork would be copied into each child and could be printed twice.
  out.flush();
  err.flush();
  std::fflush(nullptr);
  std::size_t next = 0, running = 0;
  int code = 0;
  while (next < order.size() || running > 0) {
    // After a failure no new job starts, but the loop goes on until the running children have been
    // reaped.
    while (running < workers && next < order.size() && code == 0) {
      Job& job = jobs[order[next++]];
      int fds[2];
      if (::pipe(fds) != 0) {
        err << "hornrush: balance: cannot make a pipe: " << std::strerror(errno) << std::endl;
        code = 3;
        break;
      }
      const pid_t pid = ::fork();
      if (pid < 0) {
        err << "hornrush: balance: cannot start a run process: " << std::strerror(errno) << std::endl;
        ::close(fds[0]);
        ::close(fds[1]);
        code = 3;
        break;
      }
      if (pid == 0) {
        ::close(fds[0]);
        RunChild(job, runs, seed, fds[1]);
      }
      ::close(fds[1]);
      // The parent's write end is closed before the next fork, so no later child inherits it and
      // holds the pipe open.
      job.pid = pid;
      job.fd = fds[0];
      ++running;
    }
    if (running == 0) break;
    int status = 0;
    // The pipe is read only after the child has ended, so the child's output must fit in the
    // pipe's buffer; a longer one would block the child and this wait for good. One short JSON
    // line fits.
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      err << "hornrush: balance: lost track of the run processes: " << std::strerror(errno) << std::endl;
      return 3;
    }
    auto it = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.pid == pid && !j.done; });
    if (it == jobs.end()) continue;
    --running;
    it->done = true;
    // The child has ended, so its end of the pipe is closed and this read meets the end.
    char buf[512];
    for (;;) {
      const ssize_t n = ::read(it->fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      it->line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(it->fd);
    // A child killed by a signal, a nonzero exit code and an empty line all count as failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || it->line.empty()) {
      err << "hornrush: balance: the run process of mode " << it->mode << " level " << it->level << " "
          << BalanceBotName(it->bot) << " failed" << std::endl;
      code = 3;
    }
  }
  // After a failure no results are printed, not even those of the jobs that succeeded.
  if (code != 0) return code;

  int expertWins = 0, casualWins = 0, expertRuns = 0, casualRuns = 0;
  for (const Job& job : jobs) {
    std::string line = job.line;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    out << line << "\n";
    // Parsing without exceptions gives a discarded value for a bad line, which then counts as zero
    // wins.
    const auto j = nlohmann::json::parse(line, nullptr, false);
    const int wins = j.is_object() && j["wins"].is_number_integer() ? j["wins"].get<int>() : 0;
    (job.bot == BalanceBot::expert ? expertWins : casualWins) += wins;
    (job.bot == BalanceBot::expert ? expertRuns : casualRuns) += runs;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "balance: %d runs per level and bot, seed %llu: expert won %d of %d, casual %d of %d; %.1f s on %zu "
                "processes",
                runs, static_cast<unsigned long long>(seed), expertWins, expertRuns, casualWins, casualRuns, seconds,
                workers);
  out << summary << std::endl;
  return 0;
}

}  // namespace hr::app
