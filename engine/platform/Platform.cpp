#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/World.h"
#include "engine/log/Log.h"

extern char** environ;

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// A new tab, with no way back to the game's page.
// JavaScript, not C++: kept from the layout tool, which would break its arrows and literals.
// clang-format off
EM_JS(int, hr_open_tab, (const char* link), {
  return window.open(UTF8ToString(link), '_blank', 'noopener,noreferrer') !== undefined ? 1 : 0;
});
// clang-format on
#endif

namespace hr {
namespace {
std::vector<std::string> opened;
bool isHeadless = true;
std::string opener = "xdg-open";
std::filesystem::path dataDir;
}  // namespace

void Platform::OpenURL(const std::string& link) {
  opened.push_back(link);
  if (isHeadless) {
    Log::Info("platform: would open " + link);
    return;
  }
#ifdef __EMSCRIPTEN__
  hr_open_tab(link.c_str());
  Log::Info("platform: opened " + link + " in a new tab");
  return;
#endif
  // argv holds the link as one argument: no shell ever parses it.
  std::string prog = opener;
  std::string arg = link;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int rc = posix_spawnp(&pid, prog.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Log::Error("platform: cannot start " + prog + " to open a link: " + std::strerror(rc));
    return;
  }
  // An opener may stay up (a browser started in the foreground): wait for it off the game's
  // thread so that it is reaped the moment it ends, never left a zombie until the game exits.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  Log::Info("platform: opened " + link);
}

const std::vector<std::string>& Platform::openedLinks() { return opened; }
void Platform::SetHeadless(bool h) { isHeadless = h; }
bool Platform::headless() { return isHeadless; }
void Platform::SetOpener(const std::string& program) { opener = program; }
std::vector<std::string> Platform::InstalledApps() { return {}; }

void Platform::Quit() {
  if (World::HasCurrent()) World::Current().Quit();
}

void Platform::Reset() {
  opened.clear();
  isHeadless = true;
  opener = "xdg-open";
}

void Platform::SetDataDirectory(const std::filesystem::path& dir) { dataDir = dir; }
const std::filesystem::path& Platform::dataDirectory() { return dataDir; }

std::filesystem::path Platform::FindAssets(const char* overrideDir, const std::filesystem::path& executable) {
  if (overrideDir != nullptr && *overrideDir != 0) return overrideDir;
  // bin/hornrush and share/hornrush are siblings wherever the prefix is moved.
  return executable.parent_path().parent_path() / "share" / "hornrush";
}

const std::filesystem::path& Platform::AssetsDirectory() {
  static const std::filesystem::path dir = [] {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path found = FindAssets(std::getenv("HORNRUSH_ASSETS_DIR"), ec ? std::filesystem::path() : exe);
    if (!std::filesystem::is_directory(found, ec))
      Log::Error("platform: no game data at " + found.string() + "; set HORNRUSH_ASSETS_DIR to the data folder");
    return found;
  }();
  return dir;
}

}  // namespace hr
