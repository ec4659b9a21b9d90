// The preferences store: text keys to text values, kept in prefs.json in the data directory.
// Every set writes the whole file through at once with an atomic replace (temporary file, flush,
// rename), so a killed process leaves the old file or the new one, never a torn one. A file that
// is not a JSON object of texts is kept beside as prefs.json.corrupt and the store starts empty.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace hr {

class Prefs {
 public:
  /// Loads DIR/prefs.json (creating DIR if needed). Returns false if DIR cannot be used; the
  /// store then works in memory only.
  [[nodiscard]] static bool Open(const std::filesystem::path& dir);
  /// Forgets the file: the store becomes empty and memory-only.
  static void Close();

  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static std::optional<std::string> Find(const std::string& key);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes the file now (sets already do; kept for callers that ask for a flush).
  static bool Save();
  static const std::map<std::string, std::string>& All();
  static std::filesystem::path FilePath();

  /// Parses a prefs file's text; nullopt unless it is a JSON object whose values are all texts.
  static std::optional<std::map<std::string, std::string>> Parse(const std::string& text);
  /// Writes text to path atomically. Returns false (and logs) on any failure.
  [[nodiscard]] static bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text);
};

}  // namespace hr
