// Platform services: opening a link, quitting, and the installed-app query. Opening a link
// starts the desktop's opener with the link as one argument, never through a shell; headless it
// is only logged. Every link opened is remembered for tests and the runner.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace hr {

class Platform {
 public:
  static void OpenURL(const std::string& link);
  /// Links opened so far in this run.
  static const std::vector<std::string>& openedLinks();
  /// Headless runs never start programs.
  static void SetHeadless(bool headless);
  static bool headless();
  /// The opener program (default "xdg-open").
  static void SetOpener(const std::string& program);
  /// Package names of installed phone apps: none on the desktop.
  static std::vector<std::string> InstalledApps();
  /// Quit as the player would (quit notifications, then the loop ends).
  static void Quit();
  /// Where preferences, analytics and logs live (--data-dir); empty until the executable sets it.
  static void SetDataDirectory(const std::filesystem::path& dir);
  static const std::filesystem::path& dataDirectory();
  /// Where the shipped data (levels.json, links.json, ...) lives: $HORNRUSH_ASSETS_DIR when set,
  /// else share/hornrush beside the executable's bin/ folder, as installed (the build tree
  /// mirrors that layout). Found once.
  static const std::filesystem::path& AssetsDirectory();
  /// The rule behind AssetsDirectory, for a given override and executable path.
  static std::filesystem::path FindAssets(const char* overrideDir, const std::filesystem::path& executable);
  static void Reset();
};

}  // namespace hr
