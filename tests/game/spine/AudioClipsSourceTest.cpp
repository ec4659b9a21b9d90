/*
 * Tests the sound clips and the two components that hold them. ClipBank supplies a clip by slot
 * name, AudioClipsSource carries a set of slots for a scene, and AudioManager has slots of its own
 * plus the sources that play them. Each component registers itself in a static Instance, and
 * AudioManager also keeps its sound and music switches in statics. Tests therefore build a
 * SpineWorld first, and the player fixture sets the switches before and after each test.
 */
#include "audio/AudioClipsSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "audio/ClipBank.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/spine/SpineWorld.h"

namespace {

using spinetest::SpineWorld;

// The order counts: the Fields test below expects the component to list its slots in exactly this
// sequence.
const char* const kSlots[] = {"MainMenuClip",    "LevelSelectionClip", "GamePlayClip",
                              "PlayButtonClick", "CloseButtonClip",    "GenericButtonClip",
                              "LevelFailedClip", "LevelSuccessClip",   "AchievementUnlockedClip",
                              "JumpScars",       "typewritterEfect",   "grab",
                              "CarEngine",       "BullShout",          "PanelOpening"};

TEST(ClipBank, EverySlotGetsAClipOfItsOwnWithRealSamples) {
  // Keyed by the samples themselves, so two slots with identical audio collapse into one entry and
  // the size check at the end fails.
  std::set<std::vector<float>> distinct;
  for (const char* slot : kSlots) {
    hr::ClipRef clip = ClipBank::Get(slot);
    ASSERT_NE(clip, nullptr) << slot;
    EXPECT_EQ(clip->name, slot);
    EXPECT_GT(clip->length(), 0.01f) << slot;
    if (std::string_view(slot) == "MainMenuClip" || std::string_view(slot) == "LevelSelectionClip" ||
        std::string_view(slot) == "GamePlayClip")
      EXPECT_GE(clip->length(), 60.0f) << slot << ": a theme lasts a minute or more";
    else EXPECT_LT(clip->length(), 10.0f) << slot;
    float peak = 0;
    for (float s : clip->samples) {
      ASSERT_LE(std::abs(s), 1.0f) << slot;
      peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 0.05f) << slot << " is silent";
    distinct.insert(clip->samples);
    EXPECT_EQ(ClipBank::Get(slot), clip) << "one shared copy";
  }
  EXPECT_EQ(distinct.size(), std::size(kSlots));
  EXPECT_EQ(ClipBank::Get("NoSuchClip"), nullptr);
}

TEST(AudioClipsSource, InspectsItsSlotsInOrderAndFindsThemByName) {
  SpineWorld w;
  auto& lib = hr::GameObject::Create("Clips").AddComponent<AudioClipsSource>();
  lib.FillFromClipBank();
  hr::FieldList f;
  lib.Fields(f);
  std::vector<std::string> names;
  // The "enabled" field is skipped because it is not a clip slot.
  for (const auto& field : f.fields())
    if (field.name != "enabled") names.push_back(field.name);
  EXPECT_EQ(names, std::vector<std::string>(std::begin(kSlots), std::end(kSlots)));
  EXPECT_EQ(hr::InspectToJson(lib)["BullShout"], "BullShout");
  EXPECT_EQ(lib.Slot("PanelOpening"), lib.PanelOpening);
  EXPECT_EQ(lib.Slot("nothing"), nullptr);
}

TEST(AudioClipsSource, EachScreenCarriesItsOwnThemeAndLeavesTheOthersEmpty) {
  struct Case {
    const char* scene;
    std::vector<std::string> themes;
  };
  const Case cases[] = {{"MainMenu", {"MainMenuClip"}},
                        {"ModeSelection", {"MainMenuClip"}},
                        {"LevelSelection", {"MainMenuClip", "LevelSelectionClip"}},
                        {"GamePlay", {"GamePlayClip"}}};
  // Each pass builds its own world, so the scenes are checked apart from one another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    SpineWorld w;
    hr::SceneManager::LoadScene(c.scene);
    w.Frames(1);
    AudioClipsSource* lib = AudioClipsSource::Instance.get();
    ASSERT_NE(lib, nullptr);
    for (const char* theme : {"MainMenuClip", "LevelSelectionClip", "GamePlayClip"}) {
      // A theme missing from the row must be an empty slot, not merely unused. LevelSelection is
      // the one scene here that carries two.
      const bool carried = std::find(c.themes.begin(), c.themes.end(), theme) != c.themes.end();
      EXPECT_EQ(lib->Slot(theme) != nullptr, carried) << theme;
    }
    EXPECT_NE(lib->GenericButtonClip, nullptr);
    EXPECT_NE(lib->BullShout, nullptr);
  }
}

TEST(AudioClipsSource, EachSceneCarriesItsOwnLibraryWhichTakesOverWhenThePreviousIsGone) {
  SpineWorld w;
  hr::SceneManager::Register("WithClips", [] { hr::GameObject::Create("Clips").AddComponent<AudioClipsSource>(); });
  hr::SceneManager::LoadScene("WithClips");
  w.Frames(1);
  AudioClipsSource* first = AudioClipsSource::Instance.get();
  ASSERT_NE(first, nullptr);
  // The registered library belongs to the loaded scene rather than the persistent one, so the next
  // scene load takes it away and frees the registration.
  EXPECT_NE(first->gameObject().scene(), &w.world().persistentScene());

  // A second one while the first is live: not registered, its object survives scene changes.
  auto& extra = hr::GameObject::Create("Extra").AddComponent<AudioClipsSource>();
  EXPECT_EQ(AudioClipsSource::Instance.get(), first);
  EXPECT_EQ(extra.gameObject().scene(), &w.world().persistentScene());

  hr::SceneManager::LoadScene("WithClips");
  w.Frames(1);
  AudioClipsSource* second = AudioClipsSource::Instance.get();
  ASSERT_NE(second, nullptr);
  // The surviving extra does not inherit the registration; the new scene's own library gets it.
  // The check is against extra and the object name because first may already be destroyed, and its
  // address could be reused.
  EXPECT_NE(second, &extra);
  EXPECT_EQ(second->gameObject().name, "Clips");
}

class AudioPlayer : public ::testing::Test {
 protected:
  // Members are initialized before this body runs, so the player and button already exist here.
  // The switches are static and must be set to a known state for each test.
  AudioPlayer() {
    AudioManager::IsSoundOn = true;
    AudioManager::IsMusicOn = true;
    player.FillFromClipBank();
    button.AddComponent<hr::Image>();
    player.SoundBtnEnabledImage = hr::MakeSprite("SoundOn");
    player.SoundBtnDisabledImage = hr::MakeSprite("SoundOff");
    player.MusicBtnEnabledImage = hr::MakeSprite("MusicOn");
    player.MusicBtnDisabledImage = hr::MakeSprite("MusicOff");
  }
  // Tests here switch sound or music off, and the statics outlive the fixture, so they are put
  // back for whatever runs next.
  ~AudioPlayer() override {
    AudioManager::IsSoundOn = true;
    AudioManager::IsMusicOn = true;
  }
  // Must stay the first member: the initializers below create game objects, which need a world,
  // and reverse destruction order keeps it alive until they are gone.
  SpineWorld w;
  AudioManager& player = hr::GameObject::Create("AudioManager").AddComponent<AudioManager>();
  hr::GameObject& button = hr::GameObject::Create("MusicButton");
  hr::Button& buttonComponent = button.AddComponent<hr::Button>();
  // Tests pass the same button to both toggles, so this shows the state of whichever was switched
  // last. It relies on the Image added in the constructor.
  hr::SpriteRef ButtonSprite() { return button.GetComponent<hr::Image>()->sprite; }
};

TEST_F(AudioPlayer, HasItsOwnRegistrationAndADuplicateRemovesItself) {
  EXPECT_EQ(AudioManager::Instance.get(), &player);
  // Filling the player's own slots does not register it as a clip library; the two Instance values
  // are separate.
  EXPECT_EQ(AudioClipsSource::Instance.get(), nullptr);
  auto& second = hr::GameObject::Create("AudioManager2").AddComponent<AudioManager>();
  // The handle is taken before the frame because the duplicate is destroyed during it. Afterwards
  // the handle reads as empty, whereas the plain reference would dangle.
  hr::Ref<hr::GameObject> secondObject(&second.gameObject());
  w.Frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(AudioManager::Instance.get(), &player);
}

TEST_F(AudioPlayer, MusicPreparedWhileOffStartsLoopingWhenSwitchedOn) {
  player.MusicToggling(buttonComponent);
  EXPECT_FALSE(AudioManager::IsMusicOn);
  EXPECT_EQ(ButtonSprite()->name, "MusicOff");
  // With music off the source is still created, named after the clip and parented to the player,
  // but left silent. The false passed for loop does not hold: once music is switched on, the
  // source loops.
  player.PlaySingleBg(player.MainMenuClip, 0.7f, /*loop=*/false);
  ASSERT_TRUE(player.SoundSource);
  EXPECT_FALSE(player.SoundSource->isPlaying());
  EXPECT_EQ(player.SoundSource->gameObject().name, "MainMenuClip");
  EXPECT_EQ(&player.SoundSource->gameObject().transform().parent()->gameObject(), &player.gameObject());
  player.MusicToggling(buttonComponent);
  EXPECT_TRUE(player.SoundSource->isPlaying());
  EXPECT_TRUE(player.SoundSource->loop);
  EXPECT_FLOAT_EQ(player.SoundSource->volume, 0.7f);
  EXPECT_EQ(ButtonSprite()->name, "MusicOn");
}

TEST_F(AudioPlayer, StopSinglePausesAndPlaySingleBgResumesWhereItWas) {
  player.PlaySingleBg(player.GamePlayClip, 1.0f, true);
  w.RunFor(0.5);
  player.StopSingle();
  EXPECT_FALSE(player.SoundSource->isPlaying());
  // The position is read after the stop, so an equal value after the second PlaySingleBg proves
  // the music resumed instead of restarting from zero.
  const float at = player.SoundSource->time();
  EXPECT_GT(at, 0.4f);
  player.PlaySingleBg(player.GamePlayClip, 1.0f, true);
  EXPECT_TRUE(player.SoundSource->isPlaying());
  EXPECT_FLOAT_EQ(player.SoundSource->time(), at);
}

TEST_F(AudioPlayer, ResumeFollowsTheSoundSwitchNotTheMusicSwitch) {
  player.PlaySingleBg(player.MainMenuClip, 1.0f, true);
  player.MusicToggling(buttonComponent);  // music off: paused
  EXPECT_FALSE(player.SoundSource->isPlaying());
  // Music is off but sound is still on, and that is enough for ResumeBgSound to start the source
  // again.
  player.ResumeBgSound();
  EXPECT_TRUE(player.SoundSource->isPlaying());

  player.SoundToggling(buttonComponent);
  EXPECT_FALSE(AudioManager::IsSoundOn);
  EXPECT_EQ(ButtonSprite()->name, "SoundOff");
  // Stopping explicitly first means the final check depends only on ResumeBgSound, which must
  // leave the source silent while sound is off.
  player.StopSingle();
  player.ResumeBgSound();
  EXPECT_FALSE(player.SoundSource->isPlaying());
}

TEST_F(AudioPlayer, EffectsPlayOnlyWhenSoundIsOnAndTheSourceIsIdle) {
  player.PlaySingleSfx(player.GenericButtonClip, 0.5f);
  ASSERT_TRUE(player.SfxSource);
  EXPECT_TRUE(player.SfxSource->isPlaying());
  EXPECT_FALSE(player.SfxSource->loop);
  player.StopSFx();
  EXPECT_FALSE(player.SfxSource->isPlaying());

  // With sound off, PlaySingleSfx still puts the new clip on the existing source and sets it to
  // loop, but does not start it.
  player.SoundToggling(buttonComponent);
  player.PlaySingleSfx(player.BullShout, 0.5f);
  EXPECT_FALSE(player.SfxSource->isPlaying());
  EXPECT_TRUE(player.SfxSource->loop) << "prepared to loop while sound is off";
  EXPECT_EQ(player.SfxSource->clip, player.BullShout);
}

TEST_F(AudioPlayer, AOneShotWithoutASourceCreatesAnEmptyOneUnderThePlayer) {
  // The count taken beforehand proves that exactly one child was added, and the ASSERT guarantees
  // the list is not empty before back() is used.
  const std::size_t before = player.transform().children().size();
  player.PlayOnShot(player.grab, 1.0f, nullptr);
  ASSERT_EQ(player.transform().children().size(), before + 1);
  auto* made = player.transform().children().back()->gameObject().GetComponent<hr::AudioSource>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->clip, nullptr) << "the clip is not applied";
}

}  // namespace
