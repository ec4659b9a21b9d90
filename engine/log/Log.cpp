/*
 * Every message goes through Write, which captures and counts it before deciding whether to echo
 * it to standard error, so the echo settings never affect what Lines returns.
 */
#include "engine/log/Log.h"

#include <cstdio>

namespace hr {
namespace {
std::vector<LogLine>& Capture() {
  static std::vector<LogLine> lines;
  return lines;
}
// Counts lines ever written; neither trimming nor ClearCapture lowers it.
std::size_t total = 0;
LogLevel echoLevel = LogLevel::Info;
bool echo = true;
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  auto& lines = Capture();
  // Long monkey runs would grow without bound: drop the oldest half when full.
  if (lines.size() >= kMaxLines) lines.erase(lines.begin(), lines.begin() + kMaxLines / 2);
  // At 200000 lines the oldest 100000 have just gone, so this makes 100001. Trimming by half keeps
  // the costly shift of the vector rare.
  lines.push_back({level, std::string(text)});
  ++total;
  if (echo && level >= echoLevel) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
}

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }
const std::vector<LogLine>& Log::Lines() { return Capture(); }
std::size_t Log::TotalWritten() { return total; }
void Log::ClearCapture() { Capture().clear(); }
void Log::SetEchoLevel(LogLevel level) { echoLevel = level; }
void Log::SetEcho(bool on) { echo = on; }

}  // namespace hr
