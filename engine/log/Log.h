// The engine's log: information, warnings and errors, written to standard error and kept in an
// in-memory capture that tests and the automation runner read.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hr {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Every line kept so far, oldest first. The capture keeps the newest kMaxLines.
  static const std::vector<LogLine>& Lines();
  static std::size_t TotalWritten();
  static void ClearCapture();
  /// Lines below this level are not echoed to standard error (all are captured).
  static void SetEchoLevel(LogLevel level);
  static void SetEcho(bool on);

  static constexpr std::size_t kMaxLines = 200000;
};

}  // namespace hr
