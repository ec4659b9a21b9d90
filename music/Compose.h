// Helpers the pieces are written with: a chord per bar ("Dm", "A7", "Bb", "F#dim"), and parts
// that fill bars from those chords (held chords, bass figures, strums, arpeggios, drum steps)
// beside melodies written out in note text. A writing mistake is a programmer's: it asserts.
#pragma once
#include <string_view>
#include <vector>

#include "music/Score.h"

namespace music {

struct Chord {
  /// Pitch class of the root, 0 = C.
  int root = 0;
  /// Semitones above the root, root included.
  std::vector<int> tones;
};

Chord ParseChord(std::string_view name);
/// One chord per bar from "Dm | Gm | A7 | Dm" (blanks or bars between names).
std::vector<Chord> Bars(std::string_view chords);

/// The key of the chord's tone `index` (0 the root, wrapping up an octave) from octave's C.
int ChordKey(const Chord& c, int index, int octave);

/// A track on its own channel for a General MIDI program.
Track MakeTrack(const char* name, int channel, int program, int volume = 100, int pan = 64, int reverb = 40);

/// Note text from startBar on (asserts on a mistake).
void Melody(Track& t, const Score& s, int startBar, std::string_view text, int velocity = 96);
/// Each bar's chord held for the whole bar, tones 0..count-1 from octave.
void Held(Track& t, const Score& s, int startBar, const std::vector<Chord>& bars, int octave, int count, int velocity);
/// Each bar from a step figure: one character per step of `stepBeats`, a digit being the chord
/// tone to play (1 the root, 5 the fifth, 8 the octave, 3 the third) and '.' a rest; a held note
/// lasts until the next step that sounds.
void Figure(Track& t, const Score& s, int startBar, const std::vector<Chord>& bars, int octave, std::string_view steps,
            double stepBeats, int velocity);
/// Drum hits: 'x' a hit, 'X' an accent, '.' nothing, one character per step, repeated for bars.
void Steps(Track& t, const Score& s, int startBar, int bars, int key, std::string_view steps, double stepBeats,
           int velocity);

}  // namespace music
