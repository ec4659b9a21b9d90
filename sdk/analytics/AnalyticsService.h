// Local stand-in for the analytics service: accepts progression events (a status and one or two
// names) and appends each as one JSON line to analytics.jsonl in the data directory, e.g.
//   {"status":"start","progression":["First_Loading"]}
// It also keeps the events of this run in memory ("start:First_Loading") for tests and the
// runner. Like the real service it reports nothing back to the game.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sdk {

enum class ProgressionStatus { Start, Complete, Fail };

class AnalyticsService {
 public:
  static void Initialize();
  static bool initialized();
  /// name2 empty: a one-name event.
  static void AddProgressionEvent(ProgressionStatus status, const std::string& name1, const std::string& name2 = {});
  /// Events sent in this run, as "status:name" or "status:name1:name2", oldest first.
  static const std::vector<std::string>& SentThisRun();
  /// The file the events go to (empty when there is no data directory).
  static std::filesystem::path FilePath();
  /// Forgets the run's events and the initialisation (a fresh start in the same process).
  static void Reset();

  static const char* StatusText(ProgressionStatus status);
};

}  // namespace sdk
