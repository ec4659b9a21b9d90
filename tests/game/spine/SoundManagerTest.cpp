/*
 * Exercises the sound manager through its public calls and judges it by the state of its two audio
 * sources, the audio system's play log and the captured log. Sound() fetches the singleton,
 * creating it on first use, so anything it reads at creation must be stored beforehand. One flag
 * shared by the sound, music and effects switches decides whether a play call goes ahead, while
 * each source also has its own enabled state. Several tests turn on the two disagreeing.
 */
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include "audio/ClipBank.h"
#include "engine/core/GameObject.h"
#include "game/spine/SpineWorld.h"

namespace {

using spinetest::CountLog;
using spinetest::HasLog;
using spinetest::LogLines;
using spinetest::SpineWorld;

class SoundManagerTest : public ::testing::Test {
 protected:
  // Runs after the members are built. It clears the class-wide state left by an earlier test's
  // manager, without which Instance() could return null.
  SoundManagerTest() { Singleton<SoundManager>::ResetStatics(); }
  SoundManager& Sound() {
    SoundManager* s = SoundManager::Instance();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  std::vector<std::string> Played() { return w.world().GetSystem<hr::AudioSystem>().playLog(); }
  // Declared before the clips because members are built in order: the fresh game state is in place
  // when the bank is asked for them.
  SpineWorld w;
  hr::ClipRef music = ClipBank::Get("MainMenuClip");
  hr::ClipRef click = ClipBank::Get("GenericButtonClip");
  hr::ClipRef shout = ClipBank::Get("BullShout");
};

TEST_F(SoundManagerTest, FirstRequestCreatesItWithItsTwoSourcesAndSoundOn) {
  SoundManager& s = Sound();
  EXPECT_EQ(s.gameObject().name, "(singleton) SoundManager");
  EXPECT_EQ(CountLog("[Singleton] An instance of SoundManager is needed in the scene"), 1);
  ASSERT_NE(s.effectsSource(), nullptr);
  ASSERT_NE(s.musicSource(), nullptr);
  EXPECT_EQ(s.effectsSource()->name, "(AudioSource)FG");
  EXPECT_EQ(s.musicSource()->name, "(AudioSource)BG");
  EXPECT_EQ(&s.musicSource()->gameObject(), &s.gameObject());
  EXPECT_TRUE(s.EnableSounds());
}

TEST_F(SoundManagerTest, TheStoredSwitchIsReadOnCreation) {
  const struct {
    const char* stored;
    bool on;
    bool error;
  } cases[] = {{"True", true, false}, {"False", false, false}, {"  fAlSe \n", false, false}, {"TRUE", true, false},
               {"maybe", true, true}, {"", true, true},        {"false!", true, true}};
  for (const auto& c : cases) {
    // The manager of the previous pass died with its world, so the class-wide state must be
    // cleared before another can be created. The new SpineWorld also empties the log, so each
    // error check covers its own case.
    Singleton<SoundManager>::ResetStatics();
    SpineWorld fresh;
    // The setting has to be in place before Instance(), as it is read when the manager is created.
    // Case and surrounding white space are ignored, so "  fAlSe \n" turns sound off; text that is
    // neither word, such as "false!", logs an error and leaves sound on.
    hr::Prefs::SetString(SoundManager::kSoundSettingsKey, c.stored);
    SoundManager* s = SoundManager::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->EnableSounds(), c.on) << c.stored;
    EXPECT_EQ(HasLog("sound: the setting under \"sounds_settings_key\""), c.error) << c.stored;
    EXPECT_NE(s->musicSource(), nullptr) << "the sources exist either way";
  }
}

TEST_F(SoundManagerTest, TheThreeSwitchesShareOneFlagAndEnableTheirOwnSources) {
  struct Step {
    const char* what;
    void (SoundManager::*set)(bool);
    bool v;
    bool F, M, E;
  };
  // F is the shared flag, M and E the enabled states of the music and effects sources. State
  // carries over from step to step, so the order matters: after step two MusicEnabled() reports
  // true although the music source is still off, and after step four the flag is off while the
  // effects source stays on.
  const Step steps[] = {
      {"EnableSounds false", &SoundManager::EnableSounds, false, false, false, false},
      {"EffectsEnabled true", &SoundManager::EffectsEnabled, true, true, false, true},
      {"MusicEnabled true", &SoundManager::MusicEnabled, true, true, true, true},
      {"MusicEnabled false", &SoundManager::MusicEnabled, false, false, false, true},
      {"EnableSounds true", &SoundManager::EnableSounds, true, true, true, true},
  };
  SoundManager& s = Sound();
  for (const Step& st : steps) {
    (s.*st.set)(st.v);
    EXPECT_EQ(s.EnableSounds(), st.F) << st.what;
    EXPECT_EQ(s.MusicEnabled(), st.F) << st.what;
    EXPECT_EQ(s.musicSource()->enabled(), st.M) << st.what;
    EXPECT_EQ(s.effectsSource()->enabled(), st.E) << st.what;
  }
}

TEST_F(SoundManagerTest, MusicOffAlsoStopsNewEffects) {
  SoundManager& s = Sound();
  s.MusicEnabled(false);
  // The effect is held back by the shared flag, not by the source, which is still enabled.
  s.PlayEffect(click);
  EXPECT_TRUE(Played().empty());
  EXPECT_TRUE(s.effectsSource()->enabled());
}

TEST_F(SoundManagerTest, ADisabledMusicSourceStaysSilentAfterEffectsAreBackOn) {
  SoundManager& s = Sound();
  s.MusicEnabled(false);
  s.EffectsEnabled(true);
  // EffectsEnabled(true) has set the shared flag again, so the call goes through and assigns clip
  // and loop. The source itself is still disabled, so nothing plays and the log below holds the
  // click alone.
  s.PlayBackgroundMusic(music);
  EXPECT_EQ(s.musicSource()->clip, music);
  EXPECT_TRUE(s.musicSource()->loop);
  EXPECT_FALSE(s.musicSource()->isPlaying());
  s.PlayEffect(click);
  EXPECT_EQ(Played(), std::vector<std::string>{"(singleton) SoundManager:GenericButtonClip"});
}

TEST_F(SoundManagerTest, MusicLoopsAndRestartsFromTheBeginningWhenAskedAgain) {
  SoundManager& s = Sound();
  s.PlayBackgroundMusic(music);
  w.RunFor(1.0);
  EXPECT_GT(s.musicSource()->time(), 0.5f);
  s.PlayBackgroundMusic(music);
  EXPECT_EQ(s.musicSource()->time(), 0.0f);
  EXPECT_TRUE(s.musicSource()->isPlaying());
  // Runs past the end of the clip, where a source that did not loop would have stopped.
  w.RunFor(music->length() + 1.0);
  EXPECT_TRUE(s.musicSource()->isPlaying()) << "looping";
}

TEST_F(SoundManagerTest, EffectsOverlapAndAVocalInterruptsTheEffectsSource) {
  SoundManager& s = Sound();
  s.PlayEffect(click);
  s.PlayEffect(click);
  EXPECT_EQ(s.effectsSource()->clip, nullptr) << "one-shots leave the source's own clip alone";
  s.PlayEffect(shout, true);
  EXPECT_TRUE(s.IsEffectsPlaying());
  s.PlayVocal(click);
  EXPECT_EQ(s.effectsSource()->clip, click);
  EXPECT_TRUE(s.IsEffectsPlaying());
  // Two clicks, the shout and the vocal: each call is logged even when sounds overlap or cut each
  // other off.
  EXPECT_EQ(Played().size(), 4u);
  // Stops the effects source although no clip is named.
  s.StopEffect(nullptr);
  EXPECT_FALSE(s.IsEffectsPlaying());
  // Missing clips do nothing.
  s.PlayEffect(nullptr);
  s.PlayVocal(nullptr);
  s.PlayBackgroundMusic(nullptr);
  EXPECT_EQ(Played().size(), 4u);
}

TEST_F(SoundManagerTest, VolumesAreStoredRaisedToZeroAndAppliedClamped) {
  SoundManager& s = Sound();
  // Each pair is the volume asked for and the one the source gets. The stored value has only a
  // lower limit: 1.5 is stored as 1.5 but applied as 1, while -0.5 becomes 0 in both places.
  const std::pair<float, float> cases[] = {{-0.5f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}};
  for (auto [v, applied] : cases) {
    s.EffectsVolume(v);
    s.MusicVolume(v);
    // The stored volumes are read by field name through the inspector, so renaming either field
    // breaks this test.
    const auto f = hr::InspectToJson(s);
    EXPECT_FLOAT_EQ(f["_effectsVolume"].get<float>(), std::max(v, 0.0f));
    EXPECT_FLOAT_EQ(f["_musicVolume"].get<float>(), std::max(v, 0.0f));
    EXPECT_FLOAT_EQ(s.effectsSource()->volume, applied);
    EXPECT_FLOAT_EQ(s.musicSource()->volume, applied);
  }
}

TEST_F(SoundManagerTest, PlayNeedsADefaultClip) {
  SoundManager& s = Sound();
  s.Play();
  EXPECT_EQ(LogLines(hr::LogLevel::Warning),
            std::vector<std::string>{"Default Audio Clip is required for SoundManager "});
  s.DefaultBGClip(music);
  s.Play();
  EXPECT_TRUE(s.musicSource()->isPlaying());
  s.Pause();
  // Pausing goes through the shared flag, so it also holds back new effects until sound is
  // switched on again.
  EXPECT_FALSE(s.EnableSounds());
  EXPECT_FALSE(s.musicSource()->isPlaying());
  s.Resume();
  EXPECT_TRUE(s.musicSource()->enabled());
}

TEST_F(SoundManagerTest, OnceDestroyedItIsNotHandedOutAgain) {
  SoundManager& s = Sound();
  hr::GameObject::Destroy(&s.gameObject());
  // The object goes away with the frame, not in the Destroy call, so a frame must pass before the
  // next request.
  w.Frames(1);
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  EXPECT_TRUE(HasLog("[Singleton] Instance 'SoundManager' already destroyed on application quit."));
}

}  // namespace
