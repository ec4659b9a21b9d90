/*
 * Records progression events twice: as a short text in memory and as a JSON line in a file. The
 * memory copy is made first, so an event survives there when there is no data directory or the
 * append fails. All methods share one process-wide State, and events are accepted whether or not
 * Initialize has run.
 */
#include "sdk/analytics/AnalyticsService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"

namespace sdk {
namespace {
struct State {
  bool initialized = false;
  bool warnedNoDir = false;
  std::vector<std::string> sent;
};
// Built on first use, so it is ready even for a caller that runs during static initialisation.
State& S() {
  static State s;
  return s;
}

// One write per line with O_APPEND, so a line is never interleaved or half-replaced.
// Returns 0 or the errno of the failure.
int AppendLine(const std::filesystem::path& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  const char* p = line.data();
  std::size_t left = line.size();
  int err = 0;
  // A write may take only part of the line; p and left then move on and the loop writes the rest.
  // EINTR is simply tried again.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may change errno.
      err = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd);
  return err;
}
}  // namespace

const char* AnalyticsService::StatusText(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  // Reached only by a value outside the enum.
  return "start";
}

void AnalyticsService::Initialize() {
  if (S().initialized) return;
  S().initialized = true;
  hr::Log::Info("analytics: service initialised, events go to " +
                (FilePath().empty() ? std::string("memory only") : FilePath().string()));
}

bool AnalyticsService::initialized() { return S().initialized; }

std::filesystem::path AnalyticsService::FilePath() {
  const auto& dir = hr::Platform::dataDirectory();
  return dir.empty() ? std::filesystem::path() : dir / "analytics.jsonl";
}

void AnalyticsService::AddProgressionEvent(ProgressionStatus status, const std::string& name1,
                                           const std::string& name2) {
  const std::string statusText = StatusText(status);
  // The ordered variant keeps "status" ahead of "progression"; the plain json type would sort the
  // keys.
  nlohmann::ordered_json j;
  j["status"] = statusText;
  j["progression"] = nlohmann::ordered_json::array({name1});
  if (!name2.empty()) j["progression"].push_back(name2);
  // Fail with "A" and "B" gives "fail:A:B"; with an empty name2 it gives "fail:A".
  S().sent.push_back(statusText + ":" + name1 + (name2.empty() ? "" : ":" + name2));

  const auto path = FilePath();
  if (path.empty()) {
    // Warns once, until Reset clears the flag.
    if (!S().warnedNoDir) hr::Log::Warning("analytics: no data directory; events are kept in memory only");
    S().warnedNoDir = true;
    return;
  }
  // Indent -1 keeps the object on one line. Invalid UTF-8 is replaced, where the default handler
  // would throw.
  const std::string line = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  if (const int err = AppendLine(path, line); err != 0)
    hr::Log::Error("analytics: cannot append to " + path.string() + ": " + std::strerror(err) + "; event " +
                   S().sent.back() + " kept in memory only");
}

const std::vector<std::string>& AnalyticsService::SentThisRun() { return S().sent; }

// Clears memory only; lines already in the file stay.
void AnalyticsService::Reset() { S() = State{}; }

}  // namespace sdk
