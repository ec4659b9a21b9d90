/*
 * Keeps one process-wide map of text preferences in step with a JSON file. Open picks the file and
 * fills the map, lookups read the map alone, and changes go through Save, which turns the whole
 * map into text for WriteFileAtomic. An empty path in the shared store means memory only, and Open
 * falls back to that when using the file could lose what is already on disk.
 */
#include "engine/store/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/store/Persist.h"

namespace hr {
namespace {
struct Store {
  std::map<std::string, std::string> values;
  std::filesystem::path file;  // empty: memory only
};
// Built on first use, so the store also works before Open, as an empty memory-only one.
Store& TheStore() {
  static Store s;
  return s;
}

// write may take only part of the text, so the loop goes on from where it stopped: if 4 of 10
// bytes are taken, p moves on 4 and left is 6. A call interrupted by a signal is simply repeated.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

std::optional<std::map<std::string, std::string>> Prefs::Parse(const std::string& text) {
  // The false turns exceptions off; bad syntax gives a discarded value instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : j.items()) {
    // One wrong value rejects the whole text: {"a":"1","b":2} gives nullopt, while {} gives an
    // empty map.
    if (!v.is_string()) return std::nullopt;
    out[k] = v.get<std::string>();
  }
  return out;
}

bool Prefs::WriteFileAtomic(const std::filesystem::path& path, const std::string& text) {
  // The temporary file sits beside the target because rename replaces atomically only within one
  // filesystem.
  const std::filesystem::path tmp = path.string() + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("store: cannot write " + tmp.string() + ": " + std::strerror(errno) + "; change kept in memory only");
    return false;
  }
  // The contents must reach the disk before the rename, or a crash could leave the new name on
  // incomplete data.
  const bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    Log::Error("store: cannot replace " + path.string() + ": " + std::strerror(errno) + "; change kept in memory only");
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The file is already replaced here, so failing to open the directory does not change the
  // result.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  PersistDataFiles();
  return true;
}

bool Prefs::Open(const std::filesystem::path& dir) {
  Store& s = TheStore();
  // Cleared first, so that a failed Open does not leave the previous directory's values or path in
  // use.
  s.values.clear();
  s.file.clear();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec)) {
    Log::Error("store: data directory " + dir.string() + " cannot be created; preferences kept in memory only");
    return false;
  }
  const std::filesystem::path file = dir / "prefs.json";
  // Set before the file is known to exist: on a first run the first Save creates it.
  s.file = file;
  if (!std::filesystem::exists(file, ec)) return true;
  std::ifstream in(file, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  if (!in.good() && !in.eof()) {
    Log::Error("store: " + file.string() + " unreadable; starting fresh in memory, the file is left as it is");
    // Without a path, later sets cannot overwrite the file that could not be read.
    s.file.clear();
    return false;
  }
  auto parsed = Parse(buf.str());
  if (!parsed) {
    const std::filesystem::path corrupt = file.string() + ".corrupt";
    // A copy, not a move: prefs.json itself stays until the next save replaces it. An earlier
    // .corrupt file is overwritten.
    std::filesystem::copy_file(file, corrupt, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      // Without a copy the next save would destroy the only one: stay memory-only.
      Log::Error("store: prefs.json is not a JSON object of texts and cannot be copied aside (" + ec.message() +
                 "); starting fresh in memory, the file is left as it is");
      s.file.clear();
      return true;
    }
    Log::Error("store: prefs.json is not a JSON object of texts, kept as prefs.json.corrupt; starting fresh");
    return true;
  }
  s.values = std::move(*parsed);
  return true;
}

void Prefs::Close() { TheStore() = Store{}; }

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  auto& v = TheStore().values;
  auto it = v.find(key);
  return it == v.end() ? fallback : it->second;
}

// Unlike GetString, tells a missing key from one stored with an empty text.
std::optional<std::string> Prefs::Find(const std::string& key) {
  auto& v = TheStore().values;
  auto it = v.find(key);
  if (it == v.end()) return std::nullopt;
  return it->second;
}

// The map keeps the value even if the write fails; the next successful save includes it, since the
// whole map is written.
void Prefs::SetString(const std::string& key, const std::string& value) {
  TheStore().values[key] = value;
  (void)Save();
}

bool Prefs::HasKey(const std::string& key) { return TheStore().values.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
  // erase returns 0 for an unknown key, which spares a rewrite of an unchanged file.
  if (TheStore().values.erase(key)) (void)Save();
}

void Prefs::DeleteAll() {
  TheStore().values.clear();
  (void)Save();
}

bool Prefs::Save() {
  Store& s = TheStore();
  if (s.file.empty()) return true;
  // Made an object explicitly, so that an empty map is saved as {} and not as null, which Parse
  // would reject.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : s.values) j[k] = v;
  // Hostile saved texts may hold invalid UTF-8: replace rather than throw.
  return WriteFileAtomic(s.file, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

const std::map<std::string, std::string>& Prefs::All() { return TheStore().values; }
std::filesystem::path Prefs::FilePath() { return TheStore().file; }

}  // namespace hr
