#include "audio/ClipBank.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "audio/Effects.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "music/Pieces.h"
#include "music/Render.h"
#include "music/Wav.h"

namespace ClipBank {
namespace {

std::filesystem::path& Directory() {
  // Installed beside the other data; run from the build tree, where the build renders them.
  static std::filesystem::path dir = [] {
    std::error_code ec;
    std::filesystem::path shipped = hr::Platform::AssetsDirectory() / "clips";
    return std::filesystem::is_directory(shipped, ec) ? shipped : std::filesystem::path(HORNRUSH_CLIPS_DIR);
  }();
  return dir;
}

std::vector<float> PieceSamples(const music::Score& piece) {
  const std::string font = music::SoundFontPath();
  const auto file = Directory() / music::ClipFileName(piece, music::PieceKey(piece, music::SoundFontIdentity(font)));
  std::string error;
  if (auto pcm = music::ReadWav(file, error)) {
    if (pcm->rate == music::kSampleRate && !pcm->samples.empty()) return std::move(pcm->samples);
    error = "wav: " + file.string() + " has another rate than the game's";
  }
  hr::Log::Warning("sound: " + error + "; " + piece.name +
                   " plays through the built-in synthesiser (the build's clips step renders it)");
  return music::RenderBuiltin(piece);
}

struct Bank {
  std::mutex lock;
  std::map<std::string, hr::ClipRef, std::less<>> made;
};

Bank& TheBank() {
  static Bank bank;
  return bank;
}

// Made after the bank, so gone before it: the thread has stopped when the bank goes.
struct Prefetcher {
  std::atomic<bool> stop{false};
  std::thread thread;
  ~Prefetcher() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

}  // namespace

void SetClipsDirectory(const std::filesystem::path& dir) { Directory() = dir; }
const std::filesystem::path& clipsDirectory() { return Directory(); }

hr::ClipRef Get(std::string_view slotName) {
  Bank& bank = TheBank();
  std::lock_guard guard(bank.lock);
  auto& made = bank.made;
  if (auto it = made.find(slotName); it != made.end()) return it->second;
  std::vector<float> samples;
  if (const music::Score* piece = music::FindPiece(slotName)) {
    samples = PieceSamples(*piece);
  } else if (auto effect = Effects::Make(slotName)) {
    samples = std::move(*effect);
  } else {
    return nullptr;
  }
  auto clip = std::make_shared<hr::AudioClip>();
  clip->name = std::string(slotName);
  clip->frequency = music::kSampleRate;
  clip->samples = std::move(samples);
  made.emplace(std::string(slotName), clip);
  return clip;
}

void Prefetch() {
  TheBank();
  static Prefetcher prefetcher;
  static std::once_flag once;
  std::call_once(once, [] {
    prefetcher.thread = std::thread([] {
      for (const char* slot : {"MainMenuClip", "GenericButtonClip", "PanelOpening", "LevelSelectionClip", "GamePlayClip",
                               "PlayButtonClick", "CloseButtonClip", "LevelFailedClip", "LevelSuccessClip",
                               "AchievementUnlockedClip", "JumpScars", "typewritterEfect", "grab", "CarEngine",
                               "BullShout"}) {
        // A process that ends early waits for one clip at most.
        if (prefetcher.stop) return;
        (void)Get(slot);
      }
    });
  });
}

}  // namespace ClipBank
