// The game's music and its instrument stings, written as notes: the menu theme, the
// level-selection theme and the gameplay theme (loops of a minute or more), and the win, loss
// and achievement stings. Each piece is named after the clip-library slot it fills.
#pragma once
#include <string_view>
#include <vector>

#include "music/Score.h"

namespace music {

/// Every piece, built once.
const std::vector<Score>& Pieces();
/// The piece for a slot name, null when that slot is not music.
const Score* FindPiece(std::string_view slot);

}  // namespace music
