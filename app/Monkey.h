// Monkey play: random presses of the buttons on screen, random axes, keys, pointer presses and
// focus changes, and randomly drawn ad stand-in behaviour, game after game on one data directory,
// with the game's invariants checked after every frame. A broken invariant stops the run with
// the seed and frame that reproduce it. Presses lean towards the buttons that lead into a level
// and away from those that leave one, and levels are played by the expert bot, only steered, or
// played with every button, so that most frames are spent in levels and levels are won, lost and
// left.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <map>
#include <string>

namespace hr {
class World;
}

namespace hr::app {

class Monkey {
 public:
  explicit Monkey(std::uint64_t seed);

  /// Called once per game, right after it started: draws the stand-ins' behaviour for it.
  void BeginGame();
  /// Random input for the coming frame.
  void Act();
  /// Notices a level being entered, reloaded or left (Act does it first, once per frame).
  void FollowScene();
  /// The invariants after a frame; a description of the first broken one, or nothing.
  std::optional<std::string> Check();

  /// Plays games (startGame makes a fresh one and returns its world) until `seconds` of unscaled
  /// clock time have passed over all of them. Returns the exit code: 0, or 1 on a broken invariant.
  int Run(double seconds, const std::function<World*()>& startGame, const std::function<void()>& endGame,
          std::ostream& out, std::ostream& err);

  /// Called after every frame, before the checks (tests break the game here).
  std::function<void(long long frame)> afterFrame;

  long long games() const { return games_; }
  long long frames() const { return frames_; }
  long long presses() const { return presses_; }
  /// Frames spent in each scene so far.
  const std::map<std::string, long long>& framesIn() const { return framesIn_; }
  /// How the levels played so far ended.
  struct Outcomes {
    long long won = 0, lost = 0, left = 0;
  };
  const Outcomes& outcomes() const { return outcomes_; }

 private:
  bool Chance(double p);
  void PressAButton(bool inLevel);
  std::mt19937_64 rng_;
  std::uint64_t seed_;
  long long games_ = 0;
  long long frames_ = 0;
  long long presses_ = 0;
  int maxAttack_ = 0;
  int maxSurvival_ = 0;
  bool focused_ = true;
  std::map<std::string, long long> framesIn_;
  Outcomes outcomes_;
  std::string scene_;
  bool levelDecided_ = false;  // the level being played has reached a result panel
  // The level's interface by instance id, to tell a reload from the same level: a reloaded
  // level's interface may be built at the very address the last one was freed from.
  std::uint64_t levelUiId_ = 0;
  bool handsOff_ = false;  // this level only steers and presses OK and the result panels
  double gameBegan_ = 0;
  double gameLength_ = 0;
  bool restless_ = false;  // the game has lasted its length: the monkey heads for the exit
  // The stored records as last found readable.
  std::string checkedGameData_;
  std::string checkedAnalytics_;
};

}  // namespace hr::app
