#include "engine/platform/Platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace hr {
namespace {

struct Children {
  int alive = 0;
  int zombies = 0;
};

// Our child processes as /proc shows them (the fields after the command's closing bracket).
Children ChildrenOfThisProcess() {
  Children c;
  const pid_t self = getpid();
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid != self) continue;
    ++c.alive;
    if (state == 'Z') ++c.zombies;
  }
  return c;
}

TEST(Platform, OpenersThatStayUpAreReapedOnceTheyEndHoweverManyLinksArePressed) {
  Platform::Reset();
  Platform::SetHeadless(false);
  // The opener gets the link as its one argument: "sleep 0.2" stands in for a browser that
  // stays up a moment before it hands over.
  Platform::SetOpener("sleep");
  for (int i = 0; i < 12; ++i) Platform::OpenURL("0.2");
  EXPECT_EQ(Platform::openedLinks().size(), 12u);

  // Wait for the openers to end; a zombie is still a child, so this waits for the reaping too.
  Children c = ChildrenOfThisProcess();
  for (int i = 0; i < 200 && c.alive > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    c = ChildrenOfThisProcess();
  }
  EXPECT_EQ(c.zombies, 0);
  EXPECT_EQ(c.alive, 0);
  Platform::Reset();
}

TEST(Platform, AMissingOpenerIsAnErrorAndStartsNothing) {
  Platform::Reset();
  Platform::SetHeadless(false);
  Platform::SetOpener("/nonexistent/hornrush-opener");
  Platform::OpenURL("https://example.com/");
  EXPECT_EQ(ChildrenOfThisProcess().alive, 0);
  Platform::Reset();
}

TEST(Platform, GameDataIsFoundBesideTheBinaryUnlessTheOverrideNamesAFolder) {
  struct Case {
    const char* override;
    const char* executable;
    const char* found;
  };
  const Case cases[] = {
      {nullptr, "/usr/bin/hornrush", "/usr/share/hornrush"},
      {"", "/opt/games/hornrush/bin/hornrush", "/opt/games/hornrush/share/hornrush"},
      {"/srv/data", "/usr/bin/hornrush", "/srv/data"},
      {nullptr, "/home/a/build/app/hornrush", "/home/a/build/share/hornrush"},  // the build tree
  };
  for (const Case& c : cases)
    EXPECT_EQ(Platform::FindAssets(c.override, c.executable), std::filesystem::path(c.found)) << c.executable;
}

TEST(Platform, TheTestsFindTheShippedDataThroughTheBuildTreesMirror) {
  EXPECT_TRUE(std::filesystem::exists(Platform::AssetsDirectory() / "levels.json")) << Platform::AssetsDirectory();
}

}  // namespace
}  // namespace hr
