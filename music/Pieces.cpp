/*
 * Composes the game's scores: three looping themes and three short stings. Each builder fills in a
 * Score, writes one track per instrument through the Compose helpers and copies the tracks in at
 * the end. In the themes, a sections lambda hands every section's chords and start bar to the
 * accompaniment, while melodies and drums name their bars directly, so moving a section means
 * changing all of them. Pieces builds the scores once and FindPiece looks one up by name.
 */
#include "music/Pieces.h"

#include "music/Compose.h"

namespace music {
namespace {

// General MIDI programs (from 0) and drum keys used here.
enum Program {
  kNylonGuitar = 24,
  kSteelGuitar = 25,
  kAcousticBass = 32,
  kFingerBass = 33,
  kPizzicato = 45,
  kTimpani = 47,
  kStrings = 48,
  kSlowStrings = 49,
  kTrumpet = 56,
  kTrombone = 57,
  kTuba = 58,
  kFrenchHorn = 60,
  kBrass = 61,
  kFlute = 73,
  kMarimba = 12,
  kGlockenspiel = 9,
  kCelesta = 8,
};
// On the drum channel a key picks an instrument, not a pitch, so these values are passed to Steps
// as its key.
enum Drum {
  kKick = 36,
  kSnare = 38,
  kClosedHat = 42,
  kLowTom = 45,
  kHighTom = 50,
  kCrash = 49,
  kTambourine = 54,
  kClaves = 75,
  kShaker = 70,
  kCastanets = 85,
  kSideStick = 37,
};

// A paso doble in D minor: trumpet over oom-pah tuba and guitar, castanets and a march snare.
Score MenuTheme() {
  Score s;
  s.name = "MainMenuClip";
  s.bpm = 120;
  s.bars = 32;
  s.loops = true;
  const auto intro = Bars("Dm | C | Bb | A7");
  const auto a = Bars("Dm | Gm | A7 | Dm | Dm | Gm | A7 | A7");
  const auto b = Bars("F | C7 | F | F | Bb | F | Gm | A7");
  // Follows a for four bars, then goes through Bb and closes on Dm where a stays on A7.
  const auto a2 = Bars("Dm | Gm | A7 | Dm | Bb | Gm | A7 | Dm");
  // Ends on A7, the dominant of D minor, which leads back to the opening Dm when the piece loops.
  const auto outro = Bars("Dm | C | Bb | A7");
  // Each start is the previous start plus that section's length: 4, 8, 8, 8 and 4 bars add up to
  // the 32 set above. Lengthening one section shifts every start after it.
  auto sections = [&](auto&& part) {
    part(0, intro);
    part(4, a);
    part(12, b);
    part(20, a2);
    part(28, outro);
  };

  Track trumpet = MakeTrack("trumpet", 0, kTrumpet, 108, 70, 50);
  // The bar signs are only for the reader and the parser skips them. The lengths alone must add up
  // to 4 beats a bar, or everything after a miscounted bar shifts.
  Melody(trumpet, s, 0, "A4:1.5 A4:.5 D5:1 A4:1 | Bb4:1.5 A4:.5 G4:1 F4:1 | G4:1.5 F4:.5 E4:1 D4:1 | C#4:2 E4:1 A4:1");
  const char* aTune =
      "D5:1! r:.5 D5:.5 E5:.5 F5:.5 E5:.5 D5:.5 | Bb4:1.5 A4:.5 G4:1 Bb4:1 | A4:1.5 G4:.5 F4:.5 E4:.5 F4:.5 G4:.5 |"
      " A4:3 r:1 | D5:1! r:.5 D5:.5 E5:.5 F5:.5 G5:.5 F5:.5 | E5:.5 D5:.5 Bb4:1 D5:1 G5:1 |"
      " F5:1.5 E5:.5 C#5:1 E5:1 | A5:2 G5:.5 F5:.5 E5:1";
  Melody(trumpet, s, 4, aTune);
  Melody(trumpet, s, 12,
         "F5:1.5! C5:.5 A4:1 C5:1 | E5:1.5 D5:.5 C5:1 Bb4:1 | A4:.5 Bb4:.5 C5:1 F5:1 A5:1 | G5:1 F5:1 C5:2 |"
         " D5:1.5 F5:.5 Bb5:1 A5:.5 G5:.5 | A5:1.5 G5:.5 F5:1 C5:1 | Bb4:1 D5:1 G5:1 F5:.5 E5:.5 | E5:2 C#5:1 A4:1");
  // Repeats the first four bars of aTune, then departs from it where the chords of a2 do.
  Melody(trumpet, s, 20,
         "D5:1! r:.5 D5:.5 E5:.5 F5:.5 E5:.5 D5:.5 | Bb4:1.5 A4:.5 G4:1 Bb4:1 | A4:1.5 G4:.5 F4:.5 E4:.5 F4:.5 G4:.5 |"
         " A4:3 r:1 | F5:1 D5:.5 F5:.5 Bb5:1 A5:1 | G5:1.5 F5:.5 E5:.5 D5:.5 Bb4:1 | C#5:1 E5:1 A5:1 G5:1 |"
         " F5:1 E5:.5 D5:.5 D5:2");
  // Below Melody's default of 96, so the closing bars are softer.
  Melody(trumpet, s, 28, "A4:1 D5:1 F5:1 A5:1 | G5:1.5 E5:.5 C5:2 | F5:1.5 D5:.5 Bb4:2 | C#5:1 E5:1 A4:2", 88);

  Track strings = MakeTrack("strings", 1, kStrings, 70, 40, 70);
  // Three tones from octave 3 for the whole bar: Dm gives keys 50, 53 and 57.
  sections([&](int bar, const std::vector<Chord>& c) { Held(strings, s, bar, c, 3, 3, 60); });
  Track tuba = MakeTrack("tuba", 2, kTuba, 100, 64, 20);
  // Root on beats 1 and 3, fifth on 2 and 4.
  sections([&](int bar, const std::vector<Chord>& c) { Figure(tuba, s, bar, c, 1, "1.5.1.5.", 0.5, 92); });
  Track guitar = MakeTrack("guitar", 3, kNylonGuitar, 90, 90, 30);
  // Figure plays one tone per step, so three figures with the same rhythm are stacked to strum a
  // triad on beats 2 and 4, the root slightly louder.
  sections([&](int bar, const std::vector<Chord>& c) {
    Figure(guitar, s, bar, c, 3, "..1...1.", 0.5, 80);
    Figure(guitar, s, bar, c, 3, "..3...3.", 0.5, 76);
    Figure(guitar, s, bar, c, 3, "..5...5.", 0.5, 76);
  });

  Track drums = MakeTrack("drums", kDrumChannel, 0, 100, 64, 30);
  Steps(drums, s, 0, 32, kKick, "x.......x.......", 0.25, 90);
  Steps(drums, s, 0, 32, kSnare, "....x.xx....x...", 0.25, 60);
  // Plays from bar 4 to 27, leaving the intro and outro without castanets.
  Steps(drums, s, 4, 24, kCastanets, "x.xxx.x.x.xxx.x.", 0.25, 70);
  // A crash on the first beat of each section; the list has to match the starts in sections.
  for (int bar : {0, 4, 12, 20, 28}) Steps(drums, s, bar, 1, kCrash, "x...............", 0.25, 80);
  // A roll over the last two beats before the outro, on top of the steady snare pattern. Its
  // accents reach 95.
  Steps(drums, s, 27, 1, kSnare, "........xxxxXxXx", 0.25, 70);

  // The tracks are copied here, so notes added to the local ones afterwards would not reach the
  // score.
  s.tracks = {trumpet, strings, tuba, guitar, drums};
  return s;
}

// A light tune in F major for picking a level: flute over marimba, pizzicato and guitar.
Score LevelSelectionTheme() {
  Score s;
  s.name = "LevelSelectionClip";
  s.bpm = 100;
  s.bars = 32;
  s.loops = true;
  const auto a = Bars("F | Dm | Bb | C | F | Dm | Gm | C");
  const auto b = Bars("Bb | C | Am | Dm | Gm | C | F | F");
  // Shares five chords with b but ends on C instead of F, which pulls back to the opening F at the
  // loop.
  const auto b2 = Bars("Bb | C | Am | Dm | Gm | Bb | C | C");
  auto sections = [&](auto&& part) {
    part(0, a);
    part(8, b);
    part(16, a);
    part(24, b2);
  };
  Track flute = MakeTrack("flute", 0, kFlute, 100, 60, 60);
  const char* aTune =
      "C5:1 F5:1 A5:1.5 G5:.5 | F5:1 D5:1 A4:2 | Bb4:1 D5:1 F5:1.5 E5:.5 | G5:2 E5:1 C5:1 |"
      " A5:1 G5:.5 F5:.5 C5:1 F5:1 | A5:1.5 G5:.5 F5:1 D5:1 | Bb5:1 A5:.5 G5:.5 D5:1 G5:1 | E5:3 r:1";
  Melody(flute, s, 0, aTune);
  Melody(flute, s, 8,
         "D6:1.5 C6:.5 Bb5:1 F5:1 | E5:1 G5:1 C6:2 | C6:1 A5:1 E5:1 A5:1 | F5:2 D5:2 |"
         " G5:1 Bb5:1 D6:1 C6:.5 Bb5:.5 | A5:1 G5:1 E5:1 C5:1 | F5:1 A5:1 C6:2 | A5:2 r:2");
  // The opening tune again over the same chords, a little softer than the default 96.
  Melody(flute, s, 16, aTune, 90);
  Melody(flute, s, 24,
         "D6:1.5 C6:.5 Bb5:1 F5:1 | E5:1 G5:1 C6:2 | C6:1 A5:1 E5:1 A5:1 | F5:2 D5:2 |"
         " G5:1 Bb5:1 D6:1 C6:.5 Bb5:.5 | D6:1 C6:1 Bb5:1 F5:1 | E5:1 F5:1 G5:2 | C5:2 r:2");
  Track marimba = MakeTrack("marimba", 1, kMarimba, 85, 90, 40);
  // A broken chord up to the octave and back: over F it plays keys 65, 69, 72, 77, 69, 72, 69, 65.
  sections([&](int bar, const std::vector<Chord>& c) { Figure(marimba, s, bar, c, 4, "13583531", 0.5, 70); });
  Track pizz = MakeTrack("pizzicato", 2, kPizzicato, 100, 40, 40);
  // Root and fifth alternate on the beats, and the third in the last half beat leads into the next
  // bar.
  sections([&](int bar, const std::vector<Chord>& c) { Figure(pizz, s, bar, c, 2, "1...5...1...5.3.", 0.25, 90); });
  Track guitar = MakeTrack("guitar", 3, kSteelGuitar, 70, 75, 40);
  sections([&](int bar, const std::vector<Chord>& c) {
    for (const char* tone : {"..1...1.", "..3...3.", "..5...5."}) Figure(guitar, s, bar, c, 3, tone, 0.5, 64);
  });
  Track drums = MakeTrack("drums", kDrumChannel, 0, 90, 64, 30);
  // The accents fall halfway between the beats and rise from 45 to 70.
  Steps(drums, s, 0, 32, kShaker, "xxXxxxXxxxXxxxXx", 0.25, 45);
  Steps(drums, s, 0, 32, kClaves, "x..x..x...x.....", 0.25, 55);
  // The kick plays only under bars 8 to 23, so the first and last sections stay lighter.
  Steps(drums, s, 8, 16, kKick, "x.......x.......", 0.25, 70);
  s.tracks = {flute, marimba, pizz, guitar, drums};
  return s;
}

// A driving chase in E Phrygian: string ostinato, brass stabs, timpani and toms, trumpet and horns.
Score GamePlayTheme() {
  Score s;
  s.name = "GamePlayClip";
  s.bpm = 140;
  s.bars = 40;
  s.loops = true;
  const auto intro = Bars("E | F | E | F | E | F | G | F");
  const auto a = Bars("E | F | E | Dm | E | F | G | F");
  const auto b = Bars("Am | G | F | E | Am | G | F | E");
  const auto bridge = Bars("Dm | Am | Dm | E | F | G | F | E");
  // Five sections of 8 bars make up the 40. Section a comes twice, at 8 and 24, and the trumpet
  // tune is written at both places.
  auto sections = [&](auto&& part) {
    part(0, intro);
    part(8, a);
    part(16, b);
    part(24, a);
    part(32, bridge);
  };
  Track ostinato = MakeTrack("ostinato", 1, kStrings, 95, 40, 40);
  // Sixteen quarter-beat steps without a rest, moving between root, fifth and octave: 52, 59 and
  // 64 over E.
  sections([&](int bar, const std::vector<Chord>& c) { Figure(ostinato, s, bar, c, 3, "1181151811511851", 0.25, 78); });
  Track low = MakeTrack("low strings", 2, kStrings, 100, 70, 30);
  sections([&](int bar, const std::vector<Chord>& c) { Figure(low, s, bar, c, 1, "1..1..1.", 0.5, 96); });
  Track bass = MakeTrack("bass", 3, kFingerBass, 100, 64, 10);
  sections([&](int bar, const std::vector<Chord>& c) { Figure(bass, s, bar, c, 1, "1.11.11.1.11.15.", 0.25, 92); });
  Track brass = MakeTrack("brass", 4, kBrass, 92, 85, 50);
  sections([&](int bar, const std::vector<Chord>& c) {
    // The section starting at bar 0 is the intro; brass stays out until bar 8.
    if (bar == 0) return;
    for (const char* tone : {"1..1..-.", "3..3..-.", "5..5..-."}) Figure(brass, s, bar, c, 3, tone, 0.5, 84);
  });
  Track trumpet = MakeTrack("trumpet", 0, kTrumpet, 110, 60, 50);
  const char* aTune =
      "E5:1! F5:.5 G#5:.5 A5:1 G#5:1 | F5:1.5 E5:.5 F5:1 A5:1 | G#5:2 E5:2 | F5:1 E5:.5 D5:.5 C5:1 D5:1 |"
      " B4:1 E5:1 G#5:1 B5:1 | A5:1.5 G#5:.5 A5:1 C6:1 | B5:1 D6:1 B5:1 G5:1 | A5:2 G#5:1 F5:1";
  Melody(trumpet, s, 8, aTune);
  // The tune returns louder, at 104 against the default 96.
  Melody(trumpet, s, 24, aTune, 104);
  Track horns = MakeTrack("horns", 5, kFrenchHorn, 105, 50, 60);
  // Horns carry the melody through section b while the trumpet rests.
  Melody(horns, s, 16,
         "A4:2 C5:1 E5:1 | D5:2 B4:2 | C5:1 A4:1 F4:1 A4:1 | G#4:4 | E5:2 A5:1 G5:1 | F5:1 E5:1 D5:2 |"
         " C5:1 D5:1 E5:1 F5:1 | E5:2 D5:1 B4:1");
  Track high = MakeTrack("high strings", 6, kSlowStrings, 90, 30, 80);
  // The lead passes to the strings for the bridge, mostly one long note a bar.
  Melody(high, s, 32, "D5:4 | C5:4 | F5:4 | E5:4 | A5:4 | B5:4 | A5:2 G#5:2 | E5:4", 84);
  Track timpani = MakeTrack("timpani", 7, kTimpani, 100, 64, 50);
  sections([&](int bar, const std::vector<Chord>& c) { Figure(timpani, s, bar, c, 2, "1.......1...5...", 0.25, 96); });

  Track drums = MakeTrack("drums", kDrumChannel, 0, 100, 64, 25);
  Steps(drums, s, 0, 40, kKick, "x.....x.x.....x.", 0.25, 96);
  Steps(drums, s, 8, 32, kSnare, "....x.......x...", 0.25, 84);
  Steps(drums, s, 0, 40, kClosedHat, "x.x.x.x.x.x.x.x.", 0.25, 50);
  // Together with the low tom below, this fills the last two beats of each section, high drum
  // first. The crash on the next section's first beat follows, and bar 39 leads back into bar 0.
  for (int bar : {7, 15, 23, 31, 39}) Steps(drums, s, bar, 1, kHighTom, "........xx.x....", 0.25, 90);
  for (int bar : {7, 15, 23, 31, 39}) Steps(drums, s, bar, 1, kLowTom, "............x.xx", 0.25, 96);
  for (int bar : {0, 8, 16, 24, 32}) Steps(drums, s, bar, 1, kCrash, "x...............", 0.25, 90);
  s.tracks = {ostinato, low, bass, brass, trumpet, horns, high, timpani, drums};
  return s;
}

// Common setup for the stings; the caller adds the tracks.
Score Sting(const char* name, double bpm, int bars, float peak) {
  Score s;
  s.name = name;
  s.bpm = bpm;
  s.bars = bars;
  s.peak = peak;
  return s;
}

// A bright fanfare in D.
Score WinSting() {
  Score s = Sting("LevelSuccessClip", 132, 1, 0.8f);
  Track trumpet = MakeTrack("trumpet", 0, kTrumpet, 115, 64, 60);
  // Three thirds fill the first beat as a triplet, then .75 + .25 and 2 complete the four beats.
  Melody(trumpet, s, 0, "A4:1/3 D5:1/3 F#5:1/3 A5:.75! F#5:.25 A5:2!");
  Track brass = MakeTrack("brass", 1, kBrass, 100, 64, 60);
  // Waits out the triplet, then joins the trumpet's rhythm with chords; the timpani below do the
  // same.
  Melody(brass, s, 0, "r:1 D4+F#4+A4:.75 D4+F#4+A4:.25 D4+F#4+A4+D5:2", 100);
  Track timpani = MakeTrack("timpani", 2, kTimpani, 110, 64, 60);
  Melody(timpani, s, 0, "r:1 D3:.75 D3:.25 D2:2", 110);
  Track drums = MakeTrack("drums", kDrumChannel, 0, 100, 64, 60);
  // Key 49 is kCrash, written as a raw key because Melody takes text. It lands with the final
  // chord on beat 3.
  Melody(drums, s, 0, "r:2 k49:2", 100);
  s.tracks = {trumpet, brass, timpani, drums};
  return s;
}

// The sad trombone's falling steps.
Score LossSting() {
  Score s = Sting("LevelFailedClip", 100, 1, 0.8f);
  Track trombone = MakeTrack("trombone", 0, kTrombone, 115, 64, 50);
  // Three steps of .75, each a semitone lower, then a long B3.
  Melody(trombone, s, 0, "D4:.75 C#4:.75 C4:.75 B3:1.75", 104);
  Track timpani = MakeTrack("timpani", 1, kTimpani, 100, 64, 50);
  // The rest of 2.25 equals those three steps, so the drum enters with the B3.
  Melody(timpani, s, 0, "r:2.25 D2:1.75", 100);
  s.tracks = {trombone, timpani};
  return s;
}

// A rising sparkle.
Score AchievementSting() {
  Score s = Sting("AchievementUnlockedClip", 150, 1, 0.75f);
  Track glock = MakeTrack("glockenspiel", 0, kGlockenspiel, 110, 64, 70);
  Melody(glock, s, 0, "C6:.25 E6:.25 G6:.25 C7:1.25", 100);
  Track celesta = MakeTrack("celesta", 1, kCelesta, 90, 64, 70);
  // The rest spans the three quick notes of the glockenspiel, so this chord sounds with its long
  // C7 and both end after 2 beats.
  Melody(celesta, s, 0, "r:.75 C5+E5+G5+C6:1.25", 90);
  s.tracks = {glock, celesta};
  return s;
}

}  // namespace

const std::vector<Score>& Pieces() {
  // A function-local static is built on the first call and lives until the program ends, so
  // references to it and pointers from FindPiece stay valid.
  static const std::vector<Score> pieces = {MenuTheme(), LevelSelectionTheme(), GamePlayTheme(),
                                            WinSting(),  LossSting(),           AchievementSting()};
  return pieces;
}

// Compares the whole name, case included, and returns nullptr when no score has it, so callers
// must check.
const Score* FindPiece(std::string_view slot) {
  for (const Score& s : Pieces())
    if (s.name == slot) return &s;
  return nullptr;
}

}  // namespace music
