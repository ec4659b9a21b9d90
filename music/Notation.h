// The note text the pieces are written in: tokens separated by blanks, each a pitch ("C4",
// "F#3", "Bb5"), a raw MIDI key ("k42"), a chord of them joined by "+" ("D4+F4+A4") or a rest
// ("r"), optionally followed by ":BEATS" (a decimal, or a fraction "1/3"; the previous length
// when left out, 1 at first) and by "!" (accented) or "?" (soft). "|" marks bars for the reader.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "music/Score.h"

namespace music {

struct Phrase {
  std::vector<Note> notes;
  /// Beats the phrase takes, rests included.
  double beats = 0;
};

/// The notes of text, starting at startBeat with the given velocity; nullopt with a message
/// naming the token on error.
std::optional<Phrase> ParseNotes(std::string_view text, double startBeat, int velocity, std::string& error);

/// The MIDI key of a pitch name ("C4" is 60), nullopt when it is not one.
std::optional<int> ParsePitch(std::string_view name);

}  // namespace music
