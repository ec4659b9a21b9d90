/*
 * Checks the written pieces as data, then the sound made from them. The first tests look at
 * lengths, note ranges and the key that tells one rendering of a piece from another. The later
 * ones render with the built-in synthesiser or feed samples straight to Finish, and measure the
 * result with the shared clip helpers. The seam measure has a test of its own, because the loop
 * test relies on it.
 */
#include "music/Pieces.h"

#include <gtest/gtest.h>

#include <cmath>

#include "music/MusicTestSupport.h"
#include "music/Render.h"

namespace {

TEST(Pieces, TheThreeThemesLoopForAMinuteOrMoreOnTheSynthesisersBlockGrid) {
  for (const char* slot : {"MainMenuClip", "LevelSelectionClip", "GamePlayClip"}) {
    const music::Score* s = music::FindPiece(slot);
    ASSERT_NE(s, nullptr) << slot;
    EXPECT_TRUE(s->loops) << slot;
    EXPECT_GE(s->lengthSeconds(), 60.0) << slot;
    EXPECT_EQ(music::PassSamples(*s) % 64, 0u) << slot;
    // Exactly the bars written: the loop neither cuts a beat nor adds a gap.
    EXPECT_NEAR(static_cast<double>(music::PassSamples(*s)) / music::kSampleRate, s->lengthSeconds(), 1e-3) << slot;
  }
}

TEST(Pieces, EveryNoteLiesInsideItsPieceAndIsPlayable) {
  for (const music::Score& s : music::Pieces()) {
    EXPECT_FALSE(s.tracks.empty()) << s.name;
    for (const music::Track& t : s.tracks)
      for (const music::Note& n : t.notes) {
        EXPECT_GE(n.beat, 0) << s.name << " " << t.name;
        // The 1e-9 allows for rounding where fractional lengths add up to the piece's very end.
        EXPECT_LE(n.beat + n.beats, s.lengthBeats() + 1e-9) << s.name << " " << t.name << " at beat " << n.beat;
        EXPECT_GE(n.key, 0);
        EXPECT_LE(n.key, 127);
        // Velocity starts at 1 because MIDI reads a note-on with velocity 0 as a note-off.
        EXPECT_GE(n.velocity, 1);
        EXPECT_LE(n.velocity, 127);
      }
  }
  EXPECT_EQ(music::FindPiece("GenericButtonClip"), nullptr) << "effects are not music";
}

TEST(PieceKey, ChangesWithANoteTheSoundfontOrTheTempo) {
  // Taken by value, like the two variants below, so the edits leave the shared piece as it was.
  const music::Score base = *music::FindPiece("LevelSuccessClip");
  const auto key = music::PieceKey(base, "TimGM6mb.sf2:1");
  EXPECT_EQ(key, music::PieceKey(base, "TimGM6mb.sf2:1"));
  music::Score note = base;
  note.tracks[0].notes[0].key += 1;
  music::Score tempo = base;
  tempo.bpm += 1;
  EXPECT_NE(key, music::PieceKey(note, "TimGM6mb.sf2:1"));
  EXPECT_NE(key, music::PieceKey(tempo, "TimGM6mb.sf2:1"));
  EXPECT_NE(key, music::PieceKey(base, "FluidR3_GM.sf2:1"));
  // The key is written as 16 hex digits, padded with zeros: 0xabc gets 13 of them in front.
  EXPECT_EQ(music::ClipFileName(base, 0xabcull), "LevelSuccessClip-0000000000000abc.wav");
}

TEST(BuiltinSynth, PlaysTheMenuThemeTheSameTwiceAsASeamlessLoopAtItsPeak) {
  const music::Score& s = *music::FindPiece("MainMenuClip");
  const auto a = music::RenderBuiltin(s);
  EXPECT_EQ(a, music::RenderBuiltin(s));
  EXPECT_EQ(a.size(), music::PassSamples(s));
  EXPECT_NEAR(musictest::Peak(a), s.peak, 1e-4);
  // A peak alone could come from one spike in a silent clip, so the overall level is checked too.
  EXPECT_GT(musictest::Rms(a), 0.03f);
  EXPECT_LE(musictest::SeamStep(a), musictest::StepAroundSeam(a));
}

TEST(SeamMeasure, FindsTheStepOfALoopCutMidWave) {
  // 1000.5 cycles of a 441 Hz tone: the wrap jumps from the top of a wave to its middle.
  std::vector<float> cut;
  for (int i = 0; i < 22050 * 1000 / 441 + 25; ++i)
    cut.push_back(0.5f * std::sin(2.0f * 3.14159265f * 441.0f * static_cast<float>(i) / 22050.0f));
  EXPECT_GT(musictest::SeamStep(cut), musictest::StepAroundSeam(cut));
  // One cycle is 22050 / 441 = 50 samples, so 50000 samples are 1000 whole cycles. The last sample
  // lies one step before a cycle's start, and the wrap just continues the wave.
  std::vector<float> whole(cut.begin(), cut.begin() + 22050 * 1000 / 441);
  EXPECT_LE(musictest::SeamStep(whole), musictest::StepAroundSeam(whole));
}

TEST(Finish, AOneShotLosesItsSilentEndAndFadesOut) {
  music::Score s;
  s.bpm = 60;
  s.bars = 1;
  s.peak = 0.5f;
  // The buffer must hold at least 30000 samples, since the loop below writes that many. The rest
  // stays zero and is the silent end to be cut.
  std::vector<float> raw(music::RenderSamples(s), 0.0f);
  for (std::size_t i = 0; i < 30000; ++i) raw[i] = (i % 2 ? 0.25f : -0.25f);
  const auto out = music::Finish(s, raw);
  EXPECT_EQ(out.size(), 30000u);
  // The loud part swings between -0.25 and 0.25, so reaching the peak of 0.5 takes a gain of 2.
  EXPECT_NEAR(musictest::Peak(out), 0.5f, 1e-6);
  EXPECT_EQ(out.back(), 0.0f);
}

}  // namespace
