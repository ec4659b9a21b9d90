// Mono 16-bit PCM WAV files: how rendered clips are kept on disk and shipped. Writing goes
// through a temporary file and a rename, so a reader never sees half a file.
#pragma once
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace music {

struct Pcm {
  /// Mono samples in [-1, 1].
  std::vector<float> samples;
  int rate = 0;
};

[[nodiscard]] bool WriteWav(const std::filesystem::path& path, const Pcm& pcm, std::string& error);
/// nullopt with a message for a missing, short or foreign file (only mono 16-bit PCM is read),
/// or once `stop` is set (checked between blocks of the file).
std::optional<Pcm> ReadWav(const std::filesystem::path& path, std::string& error,
                           const std::atomic<bool>* stop = nullptr);

}  // namespace music
