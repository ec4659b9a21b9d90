// The game's short effects, synthesised: clicks, the panel whoosh, the typewriter, a hit thud,
// hooves at a gallop, the bull's snort and bellow, and a fleeing crowd's screams and footsteps.
// Noise comes from a fixed seed, so every run makes the same samples.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace Effects {

/// The samples (at music::kSampleRate) of the effect for a clip-library slot, nullopt when the
/// slot is not an effect made here.
std::optional<std::vector<float>> Make(std::string_view slot);

}  // namespace Effects
