/*
 * Renders the game's pieces through FluidSynth and checks the samples themselves: repeatability,
 * length, loudness, and how a loop joins or a sting ends. The looping themes are also compared
 * with the clip files written by the build, so that test needs the clips directory filled
 * beforehand. Tests that need a soundfont skip when none is installed; the missing-file test runs
 * everywhere.
 */
#include "synth/FluidRender.h"

#include <gtest/gtest.h>

#include "music/MusicTestSupport.h"
#include "music/Pieces.h"
#include "music/Render.h"
#include "music/Wav.h"

namespace {

// An empty path means no soundfont was found. The skip stays in each test body because GTEST_SKIP
// returns only from the function it is written in.
std::string Font() {
  const std::string font = music::SoundFontPath();
  return font;
}

TEST(FluidRender, TheSamePieceGivesTheSameSamplesTwice) {
  if (Font().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  for (const char* slot : {"LevelSuccessClip", "LevelFailedClip"}) {
    std::string error;
    auto a = synth::RenderWithFluid(*music::FindPiece(slot), Font(), error);
    auto b = synth::RenderWithFluid(*music::FindPiece(slot), Font(), error);
    // Stops here on failure, since the comparison below dereferences both results.
    ASSERT_TRUE(a && b) << error;
    EXPECT_EQ(*a, *b) << slot;
  }
}

TEST(FluidRender, EveryThemeIsAMinuteOrMoreLoopsWithoutASeamAndIsNeitherSilentNorClipped) {
  if (Font().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  for (const char* slot : {"MainMenuClip", "LevelSelectionClip", "GamePlayClip"}) {
    const music::Score& s = *music::FindPiece(slot);
    std::string error;
    auto clip = synth::RenderWithFluid(s, Font(), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_GE(static_cast<double>(clip->size()) / music::kSampleRate, 60.0) << slot;
    // The jump from the last sample back to the first may be no larger than the steps near it, nor
    // than twice the clip's typical step.
    EXPECT_LE(musictest::SeamStep(*clip), musictest::StepAroundSeam(*clip)) << slot;
    EXPECT_LE(musictest::SeamStep(*clip), 2 * musictest::TypicalStep(*clip)) << slot;
    EXPECT_NEAR(musictest::Peak(*clip), s.peak, 1e-4) << slot << ": below full scale, not clipped";
    EXPECT_GT(musictest::Rms(*clip), 0.05f) << slot;
    // Music all the way through: no second of it is silent.
    for (std::size_t at = 0; at + music::kSampleRate <= clip->size(); at += music::kSampleRate) {
      // Only whole seconds are measured: a 61.5 second clip checks seconds 0 to 60 and leaves out
      // the last half.
      std::vector<float> second(clip->begin() + static_cast<std::ptrdiff_t>(at),
                                clip->begin() + static_cast<std::ptrdiff_t>(at + music::kSampleRate));
      EXPECT_GT(musictest::Rms(second), 0.01f) << slot << " second " << at / music::kSampleRate;
    }
    // What the build wrote for the game is this rendering (to 16 bits).
    const auto file = std::filesystem::path(HORNRUSH_CLIPS_DIR) /
                      music::ClipFileName(s, music::PieceKey(s, music::SoundFontIdentity(Font())));
    // The name carries a key made from the score and the soundfont, so if either changed after the
    // clips were built, the read fails instead of comparing an outdated file.
    auto shipped = music::ReadWav(file, error);
    ASSERT_TRUE(shipped) << error;
    // Equal sizes must hold before the loop indexes both buffers together.
    ASSERT_EQ(shipped->samples.size(), clip->size()) << slot;
    float worst = 0;
    for (std::size_t i = 0; i < clip->size(); ++i) worst = std::max(worst, std::abs(shipped->samples[i] - (*clip)[i]));
    // One 16-bit step, about 0.00003, is the most that storing a sample may shift it.
    EXPECT_LE(worst, 1.0f / 32767) << slot;
  }
}

TEST(FluidRender, TheStingsRingOutAndEnd) {
  if (Font().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  for (const char* slot : {"LevelSuccessClip", "LevelFailedClip", "AchievementUnlockedClip"}) {
    const music::Score& s = *music::FindPiece(slot);
    std::string error;
    auto clip = synth::RenderWithFluid(s, Font(), error);
    ASSERT_TRUE(clip) << error;
    const double seconds = static_cast<double>(clip->size()) / music::kSampleRate;
    EXPECT_GE(seconds, s.lengthSeconds() * 0.9) << slot;
    EXPECT_LE(seconds, s.lengthSeconds() + music::kTailSeconds) << slot;
    EXPECT_NEAR(musictest::Peak(*clip), s.peak, 1e-4) << slot;
    EXPECT_EQ(clip->back(), 0.0f) << slot;
  }
}

TEST(FluidRender, AMissingSoundfontIsAnErrorNotACrash) {
  std::string error;
  EXPECT_FALSE(synth::RenderWithFluid(*music::FindPiece("LevelFailedClip"), "/nonexistent/font.sf2", error));
  EXPECT_NE(error.find("/nonexistent/font.sf2"), std::string::npos);
}

}  // namespace
