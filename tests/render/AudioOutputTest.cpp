#include "engine/render/AudioOutput.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "support/TempDir.h"

namespace hr::render {
namespace {

ClipRef Constant(const char* name, float value, int samples, int rate = 1000) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->frequency = rate;
  clip->samples.assign(static_cast<std::size_t>(samples), value);
  return clip;
}

class AudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  World world;
  AudioSource& Source(const char* name) {
    GameObject& g = GameObject::Create(name);
    return g.AddComponent<AudioSource>();
  }
};

TEST_F(AudioOutputTest, BlocksMixOverlappingVoicesAndLimitThem) {
  AudioSource& music = Source("Music");
  music.clip = Constant("loop", 0.5f, 100);
  music.loop = true;
  AudioSource& sfx = Source("Sfx");
  world.Frame();
  music.Play();
  sfx.PlayOneShot(Constant("hit", 0.8f, 10));
  sfx.PlayOneShot(Constant("hit2", 0.1f, 20));
  auto& system = world.GetSystem<AudioSystem>();
  std::vector<float> block;
  AudioOutput::MixBlock(system, block, 30, 1000);
  ASSERT_EQ(block.size(), 30u);
  EXPECT_FLOAT_EQ(block[0], 1.0f) << "0.5 + 0.8 + 0.1 is limited";
  EXPECT_FLOAT_EQ(block[15], 0.6f) << "the long one-shot still plays over the music";
  EXPECT_FLOAT_EQ(block[25], 0.5f) << "both one-shots are over";
  music.volume = 0.5f;
  AudioOutput::MixBlock(system, block, 10, 1000);
  EXPECT_FLOAT_EQ(block[9], 0.25f);
  music.Stop();
  AudioOutput::MixBlock(system, block, 10, 1000);
  EXPECT_FLOAT_EQ(block[0], 0.0f);
  AudioOutput::MixBlock(system, block, -5, 1000);
  EXPECT_TRUE(block.empty());
}

TEST_F(AudioOutputTest, TheDeviceDrivesPlaybackOnceFed) {
  auto out = AudioOutput::Open(8000);
  ASSERT_TRUE(out->active()) << "the dummy driver is always there";
  EXPECT_EQ(out->driver(), "dummy");
  AudioSource& music = Source("Music");
  music.clip = Constant("loop", 0.2f, 8000, 8000);
  music.loop = true;
  world.Frame();
  music.Play();
  auto& system = world.GetSystem<AudioSystem>();
  out->Feed(system, 0.1);
  EXPECT_GE(out->queuedFrames(), 1);
  EXPECT_LE(out->queuedFrames(), 800);
  const float mixed = music.time();
  EXPECT_GT(mixed, 0.02f);
  EXPECT_LE(mixed, 0.1001f);
  // Attached to the device, the frame clock no longer moves the music on.
  world.Frame(0.5);
  EXPECT_FLOAT_EQ(music.time(), mixed);
  EXPECT_TRUE(music.isPlaying());
}

// SDL's disk driver plays like a sound card but writes what reaches it to a file: the music mixed
// on the game thread must arrive there sample for sample, looping, at its volume.
TEST_F(AudioOutputTest, TheMixReachesTheSoundDevice) {
  hrtest::TempDir dir;
  const std::string file = (dir.path() / "speakers.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto out = AudioOutput::Open(8000);
  ASSERT_TRUE(out->active());
  ASSERT_EQ(out->driver(), "disk");
  AudioSource& music = Source("Music");
  music.clip = Constant("loop", 0.4f, 400, 8000);
  music.loop = true;
  music.volume = 0.5f;
  world.Frame();
  music.Play();
  auto& system = world.GetSystem<AudioSystem>();
  for (int i = 0; i < 40; ++i) {  // a fifth of a second of frames
    out->Feed(system, 0.05);
    SDL_Delay(5);
  }
  out.reset();  // closing the device flushes the file
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  // The device's first block may start before the music did, and on a busy machine the device
  // thread may run dry between feeds: silence is allowed, any other sample is not.
  std::size_t loud = 0, other = 0;
  for (float x : samples) {
    if (std::abs(x - 0.2f) < 1e-4f) ++loud;
    else if (x != 0.0f) ++other;
  }
  EXPECT_GT(loud, 800u) << "more than one loop of the clip reached the device";
  EXPECT_EQ(other, 0u) << "the music at half volume, nothing else";
  unsetenv("SDL_DISKAUDIOFILE");
}

}  // namespace
}  // namespace hr::render
