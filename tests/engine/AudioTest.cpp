/*
 * Checks when audio sources start, pause and stop, and which samples they mix. A fixture supplies
 * one source, clips are made in memory, and Seconds moves the world on. The play log of
 * AudioSystem records starts, while isPlaying, time and sounding tell what is heard now. The
 * mixing tests call Mix directly on a small buffer and compare single samples.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "support/WorldFixture.h"

namespace {

// Builds a clip of constant level at 1000 samples a second, so 0.5 s gives 500 samples. As the
// level never varies, a mixed value depends only on volumes and on which voices are still running.
hr::ClipRef Tone(const char* name, float seconds, float level = 0.5f) {
  auto c = std::make_shared<hr::AudioClip>();
  c->name = name;
  c->frequency = 1000;
  c->samples.assign(static_cast<std::size_t>(seconds * 1000), level);
  return c;
}

class Audio : public hrtest::WorldFixture {
 protected:
  // Declared before src, whose initialiser uses it. The base class is built earlier still, so its
  // world is there when the object is created.
  hr::GameObject& g = hr::GameObject::Create("Music");
  hr::AudioSource& src = g.AddComponent<hr::AudioSource>();
};

TEST_F(Audio, AClipPlaysForItsLengthThenStops) {
  src.clip = Tone("Theme", 0.5f);
  src.Play();
  EXPECT_TRUE(src.isPlaying());
  Seconds(0.3);
  EXPECT_NEAR(src.time(), 0.3f, 0.01f);
  // Now 0.6 s in, past the end of the 0.5 s clip.
  Seconds(0.3);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(world().GetSystem<hr::AudioSystem>().playLog(), (std::vector<std::string>{"Music:Theme"}));
}

TEST_F(Audio, ALoopingClipKeepsPlaying) {
  src.clip = Tone("Theme", 0.2f);
  src.loop = true;
  src.Play();
  // Five times the length of the clip.
  Seconds(1);
  EXPECT_TRUE(src.isPlaying());
}

TEST_F(Audio, ADisabledSourceIsSilentAndCannotStart) {
  src.clip = Tone("Theme", 1);
  src.loop = true;
  src.Play();
  src.SetEnabled(false);
  EXPECT_FALSE(src.isPlaying());
  src.Play();
  src.PlayOneShot(Tone("Hit", 0.1f));
  EXPECT_FALSE(src.isPlaying());
  // Only the first Play is logged; the two requests made while disabled leave no entry.
  EXPECT_EQ(world().GetSystem<hr::AudioSystem>().playLog().size(), 1u);
}

TEST_F(Audio, ASourceSwitchedOffAndOnCarriesOnWhereItWas) {
  src.clip = Tone("Theme", 2);
  src.loop = true;
  src.Play();
  Seconds(0.5);
  src.SetEnabled(false);
  Seconds(1);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_NEAR(src.time(), 0.5f, 0.02f) << "nothing advances while disabled";
  src.SetEnabled(true);
  EXPECT_TRUE(src.isPlaying());
  Seconds(0.25);
  // 0.5 s before the pause plus 0.25 s after it; the second spent disabled does not count.
  EXPECT_NEAR(src.time(), 0.75f, 0.02f);
  EXPECT_EQ(world().GetSystem<hr::AudioSystem>().playLog().size(), 1u) << "carrying on is not a new play";
}

TEST_F(Audio, ALoopAskedForWhileDisabledStartsWhenEnabledAndAOneShotClipDoesNot) {
  auto& log = world().GetSystem<hr::AudioSystem>();
  src.clip = Tone("Old", 2);
  src.loop = true;
  src.Play();
  src.SetEnabled(false);
  src.clip = Tone("New", 2);
  src.Play();
  src.SetEnabled(true);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(src.sounding(), (std::vector<std::string>{"New"})) << "the newer request wins, from its start";
  EXPECT_NEAR(src.time(), 0.0f, 0.001f);
  EXPECT_EQ(log.playLog(), (std::vector<std::string>{"Music:Old", "Music:New"}));

  src.SetEnabled(false);
  src.clip = Tone("Roar", 1);
  src.loop = false;
  // This request is dropped, but it still replaces the loop that was waiting, so enabling the
  // source does not bring New back.
  src.Play();
  src.SetEnabled(true);
  EXPECT_FALSE(src.isPlaying()) << "a one-off sound asked for while silent is dropped, with what played before";
  EXPECT_EQ(log.playLog().size(), 2u);
}

TEST_F(Audio, SoundingListsTheClipAndItsOneShotsWhileHeard) {
  src.clip = Tone("Theme", 1);
  src.Play();
  src.PlayOneShot(Tone("Hit", 0.1f));
  EXPECT_EQ(src.sounding(), (std::vector<std::string>{"Theme", "Hit"}));
  // Outlasts the 0.1 s hit but not the 1 s theme.
  Seconds(0.2);
  EXPECT_EQ(src.sounding(), (std::vector<std::string>{"Theme"}));
  src.SetEnabled(false);
  EXPECT_TRUE(src.sounding().empty());
}

TEST_F(Audio, MixPassesBetweenSamplesSmoothlyAndALoopLeadsBackIntoItsStart) {
  auto& sys = world().GetSystem<hr::AudioSystem>();
  sys.SetOutputAttached(true);
  auto ramp = std::make_shared<hr::AudioClip>();
  ramp->name = "Ramp";
  ramp->frequency = 1000;
  ramp->samples = {0.0f, 0.4f, 0.8f};
  src.clip = ramp;
  src.loop = true;
  src.Play();
  std::vector<float> out(6, 0.0f);
  sys.Mix(out.data(), 6, 2000);  // two device samples per clip sample
  // Each device sample moves half a clip sample. The last one is at position 2.5, between the
  // final 0.8 and the first 0.0 of the next round, which gives 0.4.
  const float want[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.4f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[static_cast<std::size_t>(i)], want[i], 1e-6f) << i;
}

TEST_F(Audio, MixAddsEveryAudibleVoiceAtItsVolume) {
  auto& sys = world().GetSystem<hr::AudioSystem>();
  sys.SetOutputAttached(true);
  src.clip = Tone("Theme", 1, 0.5f);
  src.volume = 0.5f;
  src.Play();
  // Lasts four samples, so it is heard in out[0] and gone by out[7]. Its own volume of 1 is
  // multiplied by the source's 0.5.
  src.PlayOneShot(Tone("Hit", 0.004f, 1.0f), 1.0f);
  std::vector<float> out(8, 0.0f);
  sys.Mix(out.data(), 8, 1000);
  EXPECT_FLOAT_EQ(out[0], 0.25f + 0.5f);  // theme 0.5*0.5 + one shot 1*0.5
  EXPECT_FLOAT_EQ(out[7], 0.25f);         // the one shot has ended
  src.mute = true;
  // Clears the earlier mix, so the zero below cannot be confused with old samples.
  std::fill(out.begin(), out.end(), 0.0f);
  sys.Mix(out.data(), 8, 1000);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_TRUE(src.isPlaying());  // muted, not stopped
}

TEST_F(Audio, PlayOnAwakeStartsWhenTheObjectIsEnabled) {
  auto& other = hr::GameObject::Create("Ambience");
  // Switched off before the source is added, so the clip and playOnAwake can be set before the
  // source is first enabled.
  other.SetActive(false);
  auto& s = other.AddComponent<hr::AudioSource>();
  s.clip = Tone("Wind", 1);
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying());
  // No Play call is made; activating the object is what starts the sound.
  other.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
}

}  // namespace
