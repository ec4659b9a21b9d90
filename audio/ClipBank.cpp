#include "audio/ClipBank.h"

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "audio/Effects.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "music/Pieces.h"
#include "music/Render.h"
#include "music/Ogg.h"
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

// Set when the process ends, so that a clip half read is not finished for nobody.
std::atomic<bool>& Stopping() {
  static std::atomic<bool> stopping{false};
  return stopping;
}

std::filesystem::path PieceFile(const music::Score& piece) {
  const std::string font = music::SoundFontPath();
  // A build with no soundfont of its own (the browser's) ships each piece as its build rendered
  // and compressed it, named by the slot alone.
  if (font.empty()) {
    std::error_code ec;
    std::filesystem::path shipped = Directory() / (piece.name + ".ogg");
    if (std::filesystem::is_regular_file(shipped, ec)) return shipped;
  }
  return Directory() / music::ClipFileName(piece, music::PieceKey(piece, music::SoundFontIdentity(font)));
}

std::vector<float> PieceSamples(const music::Score& piece) {
  const auto file = PieceFile(piece);
  std::string error;
  auto pcm =
      file.extension() == ".ogg" ? music::ReadOgg(file, error, &Stopping()) : music::ReadWav(file, error, &Stopping());
  if (pcm) {
    if (pcm->rate == music::kSampleRate && !pcm->samples.empty()) return std::move(pcm->samples);
    error = file.extension().string().substr(1) + ": " + file.string() + " has another rate than the game's";
  }
  if (Stopping()) return {};
  hr::Log::Warning("sound: " + error + "; " + piece.name +
                   " plays through the built-in synthesiser (the build's clips step renders it)");
  return music::RenderBuiltin(piece);
}

// Each clip is made once, by whichever thread asks first; a second asker waits for that one clip
// only, so the prefetch thread and the first scene make different clips side by side.
struct Bank {
  std::mutex lock;
  std::map<std::string, std::shared_future<hr::ClipRef>, std::less<>> made;
};

Bank& TheBank() {
  static Bank bank;
  return bank;
}

// Made after everything its thread reads, so gone first: the thread has stopped by then.
struct Prefetcher {
  std::thread thread;
  ~Prefetcher() {
    Stopping() = true;
    if (thread.joinable()) thread.join();
  }
};

}  // namespace

void SetClipsDirectory(const std::filesystem::path& dir) { Directory() = dir; }
const std::filesystem::path& clipsDirectory() { return Directory(); }

namespace {
hr::ClipRef Make(std::string_view slotName) {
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
  return clip;
}
}  // namespace

hr::ClipRef Get(std::string_view slotName) {
  Bank& bank = TheBank();
  std::promise<hr::ClipRef> mine;
  std::shared_future<hr::ClipRef> theirs;
  {
    std::lock_guard guard(bank.lock);
    if (auto it = bank.made.find(slotName); it != bank.made.end()) theirs = it->second;
    else bank.made.emplace(std::string(slotName), mine.get_future().share());
  }
  if (theirs.valid()) return theirs.get();
  // At the end of the process nothing more is made.
  if (Stopping()) {
    mine.set_value(nullptr);
    return nullptr;
  }
  hr::ClipRef clip = Make(slotName);
  mine.set_value(clip);
  return clip;
}

void Prefetch() {
#ifdef __EMSCRIPTEN__
  return;  // the page has one thread: clips are read when first asked for
#endif
  // Everything the thread reads is made before the prefetcher, so it outlives the thread.
  TheBank();
  Stopping();
  Directory();
  (void)music::Pieces();
  static Prefetcher prefetcher;
  static std::once_flag once;
  std::call_once(once, [] {
    prefetcher.thread = std::thread([] {
      // The menu's first, the level's later, each side from the end of the library's slot order
      // so that a scene filling its library from the front meets it half way.
      for (const char* slot :
           {"MainMenuClip", "PanelOpening", "GenericButtonClip", "CloseButtonClip", "PlayButtonClick",
            "LevelSelectionClip", "BullShout", "CarEngine", "grab", "typewritterEfect", "JumpScars",
            "AchievementUnlockedClip", "LevelSuccessClip", "LevelFailedClip", "GamePlayClip"}) {
        // A process that ends early waits for one clip at most.
        if (Stopping()) return;
        // A piece with no rendering is left to the game's own thread, which says so in the log.
        std::error_code ec;
        if (const music::Score* piece = music::FindPiece(slot);
            piece && !std::filesystem::exists(PieceFile(*piece), ec))
          continue;
        (void)Get(slot);
      }
    });
  });
}

}  // namespace ClipBank
