// Plays a piece through FluidSynth with a General MIDI soundfont, offline into a buffer: no
// audio device, no threads, the same samples on every run. Linked only by the build-time clip
// renderer and its tests (the game reads what it wrote; FluidSynth drags in GLib and sound
// servers that the game's start-up should not pay for).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "music/Score.h"

namespace synth {

/// The finished clip of s (music::Finish applied), or nullopt with a message.
std::optional<std::vector<float>> RenderWithFluid(const music::Score& s, const std::string& soundFont,
                                                  std::string& error);

}  // namespace synth
