/*
 * Parses note text into a Phrase. ParseNotes goes through the tokens from left to right: it strips
 * the accent mark, gets the length from ParseBeats, splits what is left at each plus sign and
 * hands the pieces to ParsePitch. Two values run through the whole text, the current length, which
 * carries over to later tokens, and the beats used so far, which give each note its start. Every
 * failure comes back as an empty optional, and only ParseNotes adds a message.
 */
#include "music/Notation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#ifdef __EMSCRIPTEN__
#include <cctype>
#include <cerrno>
#include <cstdlib>
#endif

namespace music {
namespace {

std::optional<double> ParseBeats(std::string_view text) {
  auto number = [](std::string_view t) -> std::optional<double> {
    if (t.empty() || t.size() > 12) return std::nullopt;
    double v = 0;
    // from_chars for double wants a leading digit; ".5" is common in note text.
    std::string s(t);
    if (s.front() == '.') s.insert(s.begin(), '0');
#ifdef __EMSCRIPTEN__
    // The browser toolchain's library has no floating-point from_chars; strtod with from_chars's
    // refusals (a sign '+', blanks, hex).
    if (s.front() == '+' || std::isspace(static_cast<unsigned char>(s.front())) ||
        s.find_first_of("xX") != std::string::npos)
      return std::nullopt;
    char* stop = nullptr;
    // strtod sets errno on overflow but never clears it, so an older error would look like a
    // failure here.
    errno = 0;
    v = std::strtod(s.c_str(), &stop);
    if (errno != 0 || stop != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
#else
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end check refuses trailing characters, as in "1x", and isfinite refuses "inf" and "nan",
    // which from_chars accepts.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
#endif
  };
  std::optional<double> v;
  if (auto slash = text.find('/'); slash != std::string_view::npos) {
    auto a = number(text.substr(0, slash)), b = number(text.substr(slash + 1));
    // A bad half or a divisor of 0 leaves v empty, and the range check below turns that into a
    // refusal.
    if (a && b && *b > 0) v = *a / *b;
  } else {
    v = number(text);
  }
  if (!v || *v <= 0 || *v > 64) return std::nullopt;
  return v;
}

}  // namespace

std::optional<int> ParsePitch(std::string_view name) {
  // The lower-case k cannot clash with a pitch name, which starts with a capital from A to G.
  if (name.size() >= 2 && name[0] == 'k') {
    int key = -1;
    auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), key);
    if (ec != std::errc() || end != name.data() + name.size() || key < 0 || key > 127) return std::nullopt;
    return key;
  }
  static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSteps[name[0] - 'A'];
  std::size_t i = 1;
  // The result may leave 0 to 11 and cross into the next octave: Cb4 comes out as 59 and B#4 as
  // 72.
  if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
  int octave = 0;
  const bool negative = i < name.size() && name[i] == '-';
  if (negative) ++i;
  // Exactly one digit must remain, so "C10" is refused. "C-1" gives key 0, and G9 gives 127, the
  // highest.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
  octave = (name[i] - '0') * (negative ? -1 : 1);
  const int key = (octave + 1) * 12 + semitone;
  if (key < 0 || key > 127) return std::nullopt;
  return key;
}

std::optional<Phrase> ParseNotes(std::string_view text, double startBeat, int velocity, std::string& error) {
  Phrase phrase;
  double beats = 1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\t' || text[pos] == '|') {
      ++pos;
      continue;
    }
    const std::size_t end = std::min(text.find_first_of(" \n\t|", pos), text.size());
    std::string_view token = text.substr(pos, end - pos);
    // Kept before anything is stripped, so a message can quote the token as written.
    const std::string_view whole = token;
    pos = end;
    auto fail = [&](const char* why) {
      error = "note \"" + std::string(whole.substr(0, 24)) + "\": " + why;
      return std::nullopt;
    };
    int vel = velocity;
    if (token.back() == '!' || token.back() == '?') {
      // The floor is 1 because a MIDI note-on with velocity 0 means note-off. From 96, an accent
      // gives 121 and a soft mark 71.
      vel = std::clamp(vel + (token.back() == '!' ? 25 : -25), 1, 127);
      token.remove_suffix(1);
    }
    std::string_view pitches = token;
    if (auto colon = token.find(':'); colon != std::string_view::npos) {
      auto b = ParseBeats(token.substr(colon + 1));
      if (!b) return fail("the length is not a number of beats above 0 and up to 64");
      // Written to the outer variable so it lasts: in "A4:.5 D5" the D5 also takes half a beat. A
      // rest's length carries over too.
      beats = *b;
      pitches = token.substr(0, colon);
    }
    if (pitches != "r") {
      std::string_view rest = pitches;
      for (;;) {
        const std::size_t plus = rest.find('+');
        auto key = ParsePitch(rest.substr(0, plus));
        if (!key) return fail("not a pitch (C4, F#3, Bb5, k42), a chord of them or r");
        // The beat count advances only after this loop, so all tones of a chord share one start.
        phrase.notes.push_back(Note{startBeat + phrase.beats, beats, *key, vel});
        if (plus == std::string_view::npos) break;
        rest = rest.substr(plus + 1);
      }
    }
    phrase.beats += beats;
  }
  return phrase;
}

}  // namespace music
