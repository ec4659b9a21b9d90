/*
 * Turns chord names and step strings into notes appended to a Track. Bars splits a progression and
 * has ParseChord read each name; Held and Figure then walk those chords, one per bar, taking keys
 * from ChordKey. Melody relies on ParseNotes instead, and Steps repeats a single key. All four
 * place their notes from startBar times the score's beatsPerBar, so that value must be final
 * before they run.
 */
#include "music/Compose.h"

#include <cassert>
#include <string>

#include "music/Notation.h"

namespace music {

Chord ParseChord(std::string_view name) {
  // An accidental belongs to the root: "F#dim" splits into "F#" and "dim", while "Dm" splits after
  // one character.
  const std::size_t rootLength = name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1;
  std::string root(name.substr(0, rootLength));
  // ParsePitch insists on an octave, so one is added and the modulo below removes it: "Bb4" is 70,
  // which leaves 10.
  root.push_back('4');
  auto key = ParsePitch(root);
  assert(key && "chord root");
  Chord c;
  c.root = key ? *key % 12 : 0;
  std::string_view quality = name.substr(rootLength);
  if (quality == "") c.tones = {0, 4, 7};
  else if (quality == "m") c.tones = {0, 3, 7};
  else if (quality == "7") c.tones = {0, 4, 7, 10};
  else if (quality == "m7") c.tones = {0, 3, 7, 10};
  else if (quality == "dim") c.tones = {0, 3, 6};
  else if (quality == "sus4") c.tones = {0, 5, 7};
  else assert(false && "chord quality");
  return c;
}

std::vector<Chord> Bars(std::string_view chords) {
  std::vector<Chord> out;
  std::size_t pos = 0;
  while (pos < chords.size()) {
    if (chords[pos] == ' ' || chords[pos] == '|' || chords[pos] == '\n') {
      ++pos;
      continue;
    }
    // Separators were skipped above, so a name is never empty and repeated blanks add no bars. The
    // minimum turns npos into the end of the text for the last name.
    const std::size_t end = std::min(chords.find_first_of(" |\n", pos), chords.size());
    out.push_back(ParseChord(chords.substr(pos, end - pos)));
    pos = end;
  }
  return out;
}

int ChordKey(const Chord& c, int index, int octave) {
  const int n = static_cast<int>(c.tones.size());
  // Dm at index 3, octave 3: 48 + 2 + 0 + 12 = 62, the root again an octave up. With a four-tone
  // chord, index 3 is still the seventh.
  return (octave + 1) * 12 + c.root + c.tones[static_cast<std::size_t>(index % n)] + 12 * (index / n);
}

Track MakeTrack(const char* name, int channel, int program, int volume, int pan, int reverb) {
  Track t;
  t.name = name;
  t.channel = channel;
  t.program = program;
  t.volume = volume;
  t.pan = pan;
  t.reverb = reverb;
  return t;
}

void Melody(Track& t, const Score& s, int startBar, std::string_view text, int velocity) {
  std::string error;
  auto phrase = ParseNotes(text, static_cast<double>(startBar) * s.beatsPerBar, velocity, error);
  assert(phrase && "melody text");
  if (phrase) t.notes.insert(t.notes.end(), phrase->notes.begin(), phrase->notes.end());
}

// A count below the chord's size drops the upper tones, so 3 leaves the seventh out of an A7; a
// larger one wraps into the next octave.
void Held(Track& t, const Score& s, int startBar, const std::vector<Chord>& bars, int octave, int count, int velocity) {
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const double beat = static_cast<double>(startBar + static_cast<int>(b)) * s.beatsPerBar;
    for (int i = 0; i < count; ++i)
      t.notes.push_back(Note{beat, static_cast<double>(s.beatsPerBar), ChordKey(bars[b], i, octave), velocity});
  }
}

void Figure(Track& t, const Score& s, int startBar, const std::vector<Chord>& bars, int octave, std::string_view steps,
            double stepBeats, int velocity) {
  auto toneOf = [](const Chord& c, char d) {
    switch (d) {
      case '1': return 0;
      case '3': return 1;
      case '5': return 2;
      // A triad has no seventh, so its fifth stands in.
      case '7': return c.tones.size() > 3 ? 3 : 2;
      // One past the last tone makes ChordKey wrap to the root an octave up, for triads and
      // seventh chords alike.
      case '8': return static_cast<int>(c.tones.size());
      default: return 0;
    }
  };
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const double barBeat = static_cast<double>(startBar + static_cast<int>(b)) * s.beatsPerBar;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i] == '.') continue;
      std::size_t next = i + 1;
      while (next < steps.size() && steps[next] == '-') ++next;
      const int key = ChordKey(bars[b], toneOf(bars[b], steps[i]), octave);
      t.notes.push_back(Note{barBeat + static_cast<double>(i) * stepBeats,
                             static_cast<double>(next - i) * stepBeats * 0.9, key, velocity});
    }
  }
}

void Steps(Track& t, const Score& s, int startBar, int bars, int key, std::string_view steps, double stepBeats,
           int velocity) {
  for (int b = 0; b < bars; ++b) {
    const double barBeat = static_cast<double>(startBar + b) * s.beatsPerBar;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (steps[i] != 'x' && steps[i] != 'X') continue;
      // An accent adds 25 but stops at 127, the highest MIDI velocity: 90 becomes 115, 110 becomes
      // 127.
      const int v = steps[i] == 'X' ? std::min(127, velocity + 25) : velocity;
      t.notes.push_back(Note{barBeat + static_cast<double>(i) * stepBeats, stepBeats, key, v});
    }
  }
}

}  // namespace music
