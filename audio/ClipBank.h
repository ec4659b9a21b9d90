// The game's sound clips, synthesised on first use (short tones, chirps and noise bursts) so
// that every clip has real samples of its own while there is no sound artwork. One shared copy of
// each clip per process.
#pragma once
#include <string_view>

#include "engine/audio/Audio.h"

namespace ClipBank {

/// The clip for a clip-library slot name, or null for a name without a recipe.
hr::ClipRef Get(std::string_view slotName);

}  // namespace ClipBank
