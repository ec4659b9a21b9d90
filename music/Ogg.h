// Ogg Vorbis clips: the browser build ships the rendered music compressed (the host encodes the
// WAV renderings at build time) and the game decodes a piece when it is first asked for.
#pragma once
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include "music/Wav.h"

namespace music {

/// nullopt with a message for a missing, foreign, damaged or overlong file (only mono is read),
/// or once `stop` is set (checked between blocks of the stream).
std::optional<Pcm> ReadOgg(const std::filesystem::path& path, std::string& error,
                           const std::atomic<bool>* stop = nullptr);

}  // namespace music
