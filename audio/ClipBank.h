// The game's sound clips by clip-library slot name, made once per process: the music and the
// instrument stings from the renderings the build made through FluidSynth (named by the key of
// their notes and soundfont, in the data folder's clips/), the other effects synthesised here.
// A piece with no rendering at hand is played by the built-in synthesiser, with one log line.
#pragma once
#include <filesystem>
#include <string_view>

#include "engine/audio/Audio.h"

namespace ClipBank {

/// The clip for a clip-library slot name, or null for a name without a recipe.
hr::ClipRef Get(std::string_view slotName);

/// Starts making every clip on a thread of its own, once per process, so that the first scene
/// that fills a clip library does not wait for the music to be read. Get waits for at most the
/// clip being made.
void Prefetch();

/// Where the rendered music is read from: the data folder's clips/ when there is one, else the
/// build's clips folder, unless set.
void SetClipsDirectory(const std::filesystem::path& dir);
const std::filesystem::path& clipsDirectory();

}  // namespace ClipBank
