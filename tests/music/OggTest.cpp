/*
 * Sends a made-up tone through a WAV file and the external encoder, then checks what the Ogg
 * reader makes of the result. Files that are absent, foreign, stereo or cut short must be refused,
 * and so must a read that is told to stop. Whatever needs the encoder is skipped on a machine
 * without it. Each test works in a temporary directory of its own.
 */
#include "music/Ogg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "MusicTestSupport.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A chord with a slow swell: something a lossy coder keeps close but not exact.
music::Pcm Tone(float seconds) {
  // The swell moves between 0.2 and 0.8 and the two sines add up to at most 0.8, so no sample goes
  // beyond 0.64 and nothing is clipped on the way through the WAV file.
  music::Pcm pcm{{}, 22050};
  const auto n = static_cast<std::size_t>(seconds * 22050);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / 22050;
    const double swell = 0.5 + 0.3 * std::sin(2 * M_PI * 0.5 * t);
    pcm.samples.push_back(
        static_cast<float>(swell * (0.5 * std::sin(2 * M_PI * 220 * t) + 0.3 * std::sin(2 * M_PI * 330 * t))));
  }
  return pcm;
}

// The build's encoder (vorbis-tools), as the browser build runs it.
bool Encode(const fs::path& in, const fs::path& out, const std::string& extra = "") {
  // The paths are quoted for the shell, while extra is left bare so that it splits into separate
  // options.
  const std::string cmd = "oggenc -Q -q 4 " + extra + " -o '" + out.string() + "' '" + in.string() + "' 2>/dev/null";
  return std::system(cmd.c_str()) == 0 && fs::exists(out);
}

bool HaveEncoder() { return std::system("command -v oggenc >/dev/null 2>&1") == 0; }

TEST(Ogg, AnEncodedClipDecodesToItsLengthRateAndSound) {
  if (!HaveEncoder()) GTEST_SKIP() << "oggenc is missing: scripts/setup installs vorbis-tools";
  hrtest::TempDir dir;
  const music::Pcm pcm = Tone(3.0f);
  std::string error;
  ASSERT_TRUE(music::WriteWav(dir.path() / "a.wav", pcm, error)) << error;
  ASSERT_TRUE(Encode(dir.path() / "a.wav", dir.path() / "a.ogg"));
  EXPECT_LT(fs::file_size(dir.path() / "a.ogg"), fs::file_size(dir.path() / "a.wav") / 4) << "not compressed";
  auto back = music::ReadOgg(dir.path() / "a.ogg", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->rate, 22050);
  // This must hold before the loop below, which indexes both clips by the original's length.
  ASSERT_EQ(back->samples.size(), pcm.samples.size()) << "a looping piece must keep its length to the sample";
  std::vector<float> diff;
  for (std::size_t i = 0; i < pcm.samples.size(); ++i) diff.push_back(back->samples[i] - pcm.samples[i]);
  // The clips are subtracted sample by sample, so a shift in time would count as error just as
  // noise does. What is left may have at most 5% of the tone's own RMS level.
  EXPECT_LT(musictest::Rms(diff), 0.05f * musictest::Rms(pcm.samples));
  EXPECT_NEAR(musictest::Peak(back->samples), musictest::Peak(pcm.samples), 0.05f);
}

TEST(Ogg, MissingForeignStereoOrCutFilesAreRefusedWithAReason) {
  hrtest::TempDir dir;
  std::string error;
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // The WAVE case gives its length of 16 because the bytes contain zeros, at which a plain C
  // string would end.
  const Case cases[] = {
      {"empty.ogg", "", "not an Ogg Vorbis"},
      {"text.ogg", std::string(1000, 'x'), "not an Ogg Vorbis"},
      {"wave.ogg", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), "not an Ogg Vorbis"},
  };
  EXPECT_FALSE(music::ReadOgg(dir.path() / "none.ogg", error));
  EXPECT_NE(error.find("no file"), std::string::npos) << error;
  for (const Case& c : cases) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before
    // ReadOgg opens it.
    std::ofstream(dir.path() / c.name, std::ios::binary) << c.bytes;
    // Without the clearing, a reason left by the case before could satisfy the check.
    error.clear();
    EXPECT_FALSE(music::ReadOgg(dir.path() / c.name, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
  // The skip comes this late so that the refusals above are checked even without the encoder.
  if (!HaveEncoder()) GTEST_SKIP() << "oggenc is missing: scripts/setup installs vorbis-tools";
  ASSERT_TRUE(music::WriteWav(dir.path() / "a.wav", Tone(2.0f), error)) << error;
  // Stereo: the same samples read as raw two-channel sound.
  ASSERT_TRUE(Encode(dir.path() / "a.wav", dir.path() / "stereo.ogg", "-r -C 2 -R 22050 -B 16"));
  EXPECT_FALSE(music::ReadOgg(dir.path() / "stereo.ogg", error));
  EXPECT_NE(error.find("not mono"), std::string::npos) << error;
  // The first half of a file: the stream ends before the length it named.
  ASSERT_TRUE(Encode(dir.path() / "a.wav", dir.path() / "cut.ogg"));
  fs::resize_file(dir.path() / "cut.ogg", fs::file_size(dir.path() / "cut.ogg") / 2);
  EXPECT_FALSE(music::ReadOgg(dir.path() / "cut.ogg", error));
  EXPECT_FALSE(error.empty());
  // Asked to stop, it stops.
  ASSERT_TRUE(Encode(dir.path() / "a.wav", dir.path() / "b.ogg"));
  // The flag is up before the call, so the outcome does not hang on timing. The file is whole and
  // mono, which leaves the flag as the reason to refuse.
  std::atomic<bool> stop{true};
  EXPECT_FALSE(music::ReadOgg(dir.path() / "b.ogg", error, &stop));
  EXPECT_NE(error.find("stopped"), std::string::npos) << error;
}

}  // namespace
