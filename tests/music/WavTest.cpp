/*
 * Writes short clips as WAV files and reads them back, then offers the reader files it must
 * refuse. Every refusal is checked by a phrase in the reason, not just by the empty result. All
 * files live in a temporary directory.
 */
#include "music/Wav.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace {

TEST(Wav, WhatIsWrittenReadsBackWithinOneStep) {
  hrtest::TempDir dir;
  music::Pcm pcm{{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f}, 22050};
  std::string error;
  ASSERT_TRUE(music::WriteWav(dir.path() / "a.wav", pcm, error)) << error;
  auto back = music::ReadWav(dir.path() / "a.wav", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->rate, 22050);
  ASSERT_EQ(back->samples.size(), pcm.samples.size());
  // One step is 1/32767 of full scale. The loop leaves out the sixth sample, 2.0, which comes back
  // as 1.0.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(back->samples[i], pcm.samples[i], 1.0f / 32767);
  EXPECT_NEAR(back->samples[5], 1.0f, 1e-6) << "beyond full scale is clamped";
}

TEST(Wav, MissingShortOrForeignFilesAreRefusedWithAReason) {
  hrtest::TempDir dir;
  // The string is shared by all the cases. Each looks for a different phrase, so an earlier reason
  // cannot pass for a later one.
  std::string error;
  EXPECT_FALSE(music::ReadWav(dir.path() / "none.wav", error));
  EXPECT_NE(error.find("no file"), std::string::npos);
  std::ofstream(dir.path() / "short.wav") << "RIFF";
  EXPECT_FALSE(music::ReadWav(dir.path() / "short.wav", error));
  EXPECT_NE(error.find("shorter"), std::string::npos);
  // At 100 bytes the file is longer than a 44-byte header, so its content and not its size is what
  // gets it refused.
  std::ofstream(dir.path() / "text.wav") << std::string(100, 'x');
  EXPECT_FALSE(music::ReadWav(dir.path() / "text.wav", error));
  EXPECT_NE(error.find("not a mono"), std::string::npos);
  // A header that promises more samples than the file holds.
  music::Pcm pcm{std::vector<float>(100, 0.1f), 22050};
  ASSERT_TRUE(music::WriteWav(dir.path() / "cut.wav", pcm, error));
  std::filesystem::resize_file(dir.path() / "cut.wav", 44 + 50);
  EXPECT_FALSE(music::ReadWav(dir.path() / "cut.wav", error));
  EXPECT_NE(error.find("ends before"), std::string::npos);
}

}  // namespace
