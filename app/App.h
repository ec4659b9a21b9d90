// The hornrush process as a library: reads the command line, prepares the data directory, the
// random source and the world, starts the game and then follows the script or, without one, plays
// the headless game from the splash to the main menu.
#pragma once
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Paths.h"

namespace hr {
class World;
}

namespace hr::app {

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// args excludes the program name. Returns the exit code.
  int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
          const EnvLookup& env);
  /// The run ended with `kill`: the caller ends the process at once, skipping the world's teardown.
  bool killed() const { return killed_; }
  World* world() const { return world_.get(); }

  /// Without a script: how long the headless game may take to reach the main menu. [s, unscaled]
  static constexpr double kPlayTimeLimit = 60;

 private:
  int Start(const Options& o, std::ostream& err);
  int Play(std::ostream& out, std::ostream& err);
  int PlayMonkey(const Options& o, std::ostream& out, std::ostream& err);
  int RunBench(const Options& o, std::ostream& out, std::ostream& err);
  void WriteLogFile() const;

  std::unique_ptr<World> world_;
  Paths paths_;
  std::filesystem::path dataDir_;
  bool killed_ = false;
};

}  // namespace hr::app
