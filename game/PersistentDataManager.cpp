/*
 * Moves two shared records between memory and the preferences store, with the codec turning text
 * into values and back. Start loads both and quitting saves both, but only on the registered
 * instance. Each load lets Report decide whether the stored text may be overwritten and keeps the
 * answer in a hold flag. The matching save consults that flag, so a load must come before the
 * first save for the protection to work.
 */
#include "game/PersistentDataManager.h"

#include <filesystem>
#include <fstream>

#include "engine/core/LongLived.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Prefs.h"
#include "game/SaveCodec.h"

namespace {

// The platform's own directory wins; otherwise the folder of the preferences file is used. The
// result can be empty, which KeepCorruptCopy checks for.
std::filesystem::path DataDirectory() {
  if (!hr::Platform::dataDirectory().empty()) return hr::Platform::dataDirectory();
  return hr::Prefs::FilePath().parent_path();
}

// Binary mode keeps the bytes as they are, so the comparison in KeepCorruptCopy is exact. A file
// that cannot be opened reads as an empty string, which never equals an unparsable text because
// blank texts are not unparsable.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps an unparsable saved text beside the store as KEY.corrupt (KEY.corrupt.2, ... when an
// earlier, different copy is already there). Returns the file name, or nothing if no copy could be made.
std::optional<std::string> KeepCorruptCopy(const std::string& key, const std::string& text) {
  const std::filesystem::path dir = DataDirectory();
  if (dir.empty()) return std::nullopt;
  std::error_code ec;
  // For the key GameData the names run GameData.corrupt, GameData.corrupt.2, GameData.corrupt.3
  // and so on. Running out of numbers counts as having no copy.
  for (int n = 1; n <= 1000; ++n) {
    std::string name = key;
    name += ".corrupt";
    if (n > 1) name.append(".").append(std::to_string(n));
    const std::filesystem::path path = dir / name;
    if (std::filesystem::exists(path, ec)) {
      // The same bad text found again on a later start reuses its earlier copy instead of adding
      // another file.
      if (ReadFile(path) == text) return name;
      continue;
    }
    if (hr::Prefs::WriteFileAtomic(path, text)) return name;
    return std::nullopt;
  }
  return std::nullopt;
}

// Reports what went wrong with a saved text. Returns false when the record must not be saved
// over this run (the text is unparsable and no copy of it could be kept).
bool Report(const char* key, const char* what, const std::string& text, const savecodec::ReadResult& r) {
  if (r.status == savecodec::ReadStatus::Unparsable) {
    const std::string why = r.problems.empty() ? "unreadable" : r.problems.front();
    if (auto kept = KeepCorruptCopy(key, text)) {
      hr::Log::Error(std::string("save store: the text under \"") + key + "\" is " + why + "; kept as " + *kept + ", " +
                     what + " keeps its shipped values");
      return true;
    }
    hr::Log::Error(std::string("save store: the text under \"") + key + "\" is " + why +
                   " and cannot be copied aside; " + what + " keeps its shipped values and is not saved this run");
    return false;
  }
  // The text parsed, so single bad members are only logged and saving stays allowed.
  for (const std::string& p : r.problems) hr::Log::Error(std::string("save store: \"") + key + "\" " + p);
  return true;
}

}  // namespace

void PersistentDataManager::Awake() { GetInstance(); }

void PersistentDataManager::GetInstance() { hr::RegisterLongLived(instance, *this); }

void PersistentDataManager::Start() {
  // A duplicate must not load: that would put the stored values over the shared records and lose
  // progress made since the last save.
  if (!IsInstance()) return;
  LoadGameData();
  LoadGameAnalyticsData();
}

void PersistentDataManager::OnApplicationQuit() {
  if (!IsInstance()) return;
  SaveGameData();
  SaveGameAnalyticsData();
}

void PersistentDataManager::LoadGameData() {
  const std::string text = hr::Prefs::GetString(kGameDataKey);
  const auto r = savecodec::ReadGameData(text);
  // Returns with the hold flag still false, so the first save can create the entry.
  if (r.status == savecodec::ReadStatus::Empty) {
    hr::Log::Info("No GameData Found");
    return;
  }
  // Set before the status test below, because an unparsable text returns there and the flag must
  // already be known to SaveGameData.
  holdGameData_ = !Report(kGameDataKey, "the progress", text, r);
  if (r.status != savecodec::ReadStatus::Parsed || GData == nullptr) return;
  hr::Log::Info("save store: GameData loaded from the preferences store");
  // A counter or flag missing from the text arrives here as 0 or false and replaces the live
  // value; a missing list leaves the live list alone.
  savecodec::Apply(r.value, *GData);
}

void PersistentDataManager::LoadGameAnalyticsData() {
  const std::string text = hr::Prefs::GetString(kGameAnalyticsKey);
  const auto r = savecodec::ReadGA(text);
  if (r.status == savecodec::ReadStatus::Empty) {
    hr::Log::Info("No GameAnalyticsData Found");
    return;
  }
  // Each record has its own flag, so withholding one does not stop the other from being saved.
  holdGA_ = !Report(kGameAnalyticsKey, "the analytics record", text, r);
  if (r.status != savecodec::ReadStatus::Parsed || _GA == nullptr) return;
  hr::Log::Info("save store: GameAnalyticsData loaded from the preferences store");
  savecodec::Apply(r.value, *_GA);
}

void PersistentDataManager::SaveGameData() {
  if (GData == nullptr) return;
  // Built before the hold test, so the inspected field shows the current text even when nothing is
  // stored.
  gameDataString = savecodec::WriteGameData(*GData);
  if (holdGameData_) {
    hr::Log::Error("save store: GameData not saved; the unreadable text under \"GameData\" has no copy yet");
    return;
  }
  hr::Prefs::SetString(kGameDataKey, gameDataString);
  // Logs what the store gives back, not the string passed in.
  hr::Log::Info("save store: GameData saved in the preferences store: " + hr::Prefs::GetString(kGameDataKey));
}

void PersistentDataManager::SaveGameAnalyticsData() {
  if (_GA == nullptr) return;
  GAString = savecodec::WriteGA(*_GA);
  if (holdGA_) {
    hr::Log::Error(
        "save store: GameAnalyticsData not saved; the unreadable text under \"GameAnalytics\" has no copy yet");
    return;
  }
  hr::Prefs::SetString(kGameAnalyticsKey, GAString);
  hr::Log::Info("save store: GameAnalyticsData saved in the preferences store: " +
                hr::Prefs::GetString(kGameAnalyticsKey));
}

void PersistentDataManager::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  fields.AddTarget("GData", [this] { return GData; })
      .AddTarget("_GA", [this] { return _GA; })
      .AddReadOnly("gameDataString", gameDataString)
      .AddReadOnly("GAString", GAString);
}

// These run the saves directly, without the instance test that OnApplicationQuit makes.
void PersistentDataManager::Operations(hr::OpList& ops) {
  ops.Add("SaveGameData", [this] { SaveGameData(); }).Add("SaveGameAnalyticsData", [this] { SaveGameAnalyticsData(); });
}

HR_REGISTER_TYPE("PersistentDataManager",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", PersistentDataManager::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(PersistentDataManager::instance.get()); }});
