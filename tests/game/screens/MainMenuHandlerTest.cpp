/*
 * Drives the main menu: its music and pulses, the settings, info and exit panels, the sound
 * switches, the outside links and the once-only screen events. The settings switches act on
 * SoundManager, while the two small icons act on AudioManager, a separate player with static
 * switches that stay as they are between scenes. Opening or closing a panel also changes the
 * banners, so the tests read the ad calls after each step. Quitting and changes of screen take
 * effect when frames run, not at the press.
 */
#include "audio/AudioClipsSource.h"
#include "engine/input/Input.h"
#include "game/screens/MenuWorld.h"
#include "screens/MainMenuHandler.h"

namespace menutest {
namespace {

// Adds short ways to the menu handler and the sound manager, both reached through their static
// instances.
class MainMenu : public MenuWorld {
 protected:
  MainMenuHandler& menu() { return *MainMenuHandler::Instance; }
  SoundManager& sound() { return *SoundManager::Instance(); }
};

TEST_F(MainMenu, StartShowsTheBalanceStartsTheMusicAndTheHooksAndPulsesPlayAndLogo) {
  data().Coins = 1234;
  Enter("MainMenu");
  EXPECT_EQ(TextOf("Coins"), "1234");
  hr::AudioSource* music = sound().musicSource();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->clip, nullptr);
  EXPECT_EQ(music->clip->name, AudioClipsSource::Instance->MainMenuClip->name);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(GA::Shared().MainMenu) << "the main menu's once-only event went out";
  // The list must hold this one event and no more, so an event sent twice would fail here.
  EXPECT_EQ(sdk::AnalyticsService::SentThisRun(), Calls{"start:Main_Menu"});
  EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "HideBigBanner"}));

  // Half a pulse later both have shrunk towards their targets; a full pulse brings Play back.
  Frames(225);
  // A full pulse of Play takes 450 frames, from 1 down to 0.95 and back. Frame 225 is its lowest
  // point, and 225 more bring it back to 1.
  EXPECT_NEAR(Object("PlayButton").transform().localScale.x, 0.95f, 1e-3f);
  EXPECT_LT(Object("Logo").transform().localScale.x, 1.0f);
  Frames(225);
  EXPECT_NEAR(Object("PlayButton").transform().localScale.x, 1.0f, 1e-3f);
}

TEST_F(MainMenu, ReturningRestartsTheMusicAndThePulses) {
  Enter("MainMenu");
  Frames(100);
  // Counted after the first visit, so the one further start must come from returning to the menu.
  const int musicStarts = Played(AudioClipsSource::Instance->MainMenuClip->name);
  Enter("ModeSelection");
  Enter("MainMenu");
  EXPECT_EQ(Played(AudioClipsSource::Instance->MainMenuClip->name), musicStarts + 1);
  // One frame into a new pulse, not where the old one had got to.
  EXPECT_GT(Object("PlayButton").transform().localScale.x, 0.999f);
  // The scale just below 1 shows that a pulse is running, and the check above that it has only
  // begun. After the earlier 100 frames it would have been smaller.
  EXPECT_LT(Object("PlayButton").transform().localScale.x, 1.0f);
}

TEST_F(MainMenu, PlayGoesThroughLoadingToModeSelectionThenAsksForAnInterstitial) {
  Enter("MainMenu");
  ads().Take();
  const int clicks = Played("GenericButtonClip");
  ASSERT_TRUE(Press("PlayButton"));
  EXPECT_TRUE(gm().ToModeSelection);
  // The interstitial is asked for at the press, while the change to Loading follows with the next
  // frame.
  EXPECT_EQ(ads().Take(), Calls{"ShowInterstitial"});
  EXPECT_EQ(Played("GenericButtonClip"), clicks + 1);
  Frames(1);
  EXPECT_EQ(Scene(), "Loading");
}

TEST_F(MainMenu, SettingsOpenAndCloseWithTheirHooksAndBlockPlayAndInfoWhileOpen) {
  Enter("MainMenu");
  ads().Take();
  ASSERT_FALSE(Active("SettingPanel"));

  ASSERT_TRUE(Press("SettingButton"));
  EXPECT_TRUE(Active("SettingPanel"));
  EXPECT_TRUE(Active("MusicButton"));
  // Press returns false when the button cannot be pressed. Neither press may have any effect
  // behind the open panel.
  EXPECT_FALSE(Press("PlayButton"));
  EXPECT_FALSE(Press("InfoBtn"));
  EXPECT_FALSE(gm().ToModeSelection);
  EXPECT_FALSE(Active("InfoPannel"));
  EXPECT_EQ(Played("PanelOpening"), 1);
  EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "ShowBigBanner"}));

  ASSERT_TRUE(Press("SettingButton"));
  EXPECT_FALSE(Active("SettingPanel"));
  // The inner object is switched off on its own and not just hidden with its panel, so opening
  // must switch it on again, as checked at the end.
  EXPECT_FALSE(Object("setting").activeSelf());
  EXPECT_EQ(Played("PanelOpening"), 1) << "closing plays nothing";
  EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "HideBigBanner"}));
  EXPECT_TRUE(ButtonOf("PlayButton").interactable);
  EXPECT_TRUE(ButtonOf("InfoBtn").interactable);

  // Opened again, the switches are back, not an empty panel.
  ASSERT_TRUE(Press("SettingButton"));
  EXPECT_TRUE(Active("setting"));
  EXPECT_TRUE(Press("MusicButton"));
}

TEST_F(MainMenu, SwitchesFlipTheSoundManagerAndTheirImages) {
  struct Case {
    const char* press;
    bool music;  // which source the switch acts on
    const char* offSprite;
    const char* onSprite;
    const char* logText;
  };
  // Each switch can be worked in two ways, by its icon button and by its on/off button, and both
  // must give the same result.
  const Case cases[] = {
      {"EffectsButton", false, "effects_off", "effects_on", "Effects Status"},
      {"SoundOnOff", false, "effects_off", "effects_on", "Effects Status"},
      {"MusicButton", true, "music_off", "music_on", "Music Status"},
      {"MusicOnOff", true, "music_off", "music_on", "Music Status"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    // Entering the menu again gives every row a fresh start with the switches on.
    Enter("MainMenu");
    ASSERT_TRUE(Press("SettingButton"));
    // The image belongs to the icon button even when the row presses the on/off button.
    hr::Image& icon = *Object(c.music ? "MusicButton" : "EffectsButton").GetComponent<hr::Image>();
    const char* state = c.music ? "MusicButtonState" : "EffectsButtonState";
    EXPECT_EQ(TextOf(state), "ON");
    hr::AudioSource* flipped = c.music ? sound().musicSource() : sound().effectsSource();
    hr::AudioSource* other = c.music ? sound().effectsSource() : sound().musicSource();

    ASSERT_TRUE(Press(c.press));
    // Both switches change this same flag, so it is checked in the music rows as well. The
    // difference between them lies in which audio source is disabled.
    EXPECT_FALSE(sound().EffectsEnabled()) << "the one switch is off";
    EXPECT_FALSE(flipped->enabled());
    EXPECT_TRUE(other->enabled());
    ASSERT_NE(icon.overrideSprite, nullptr);
    EXPECT_EQ(icon.overrideSprite->name, c.offSprite);
    EXPECT_EQ(TextOf(state), "OFF") << "the switch says so, not only its light";
    EXPECT_EQ(Logged(std::string(c.logText) + "False"), 1);

    ASSERT_TRUE(Press(c.press));
    EXPECT_TRUE(sound().EffectsEnabled());
    EXPECT_TRUE(flipped->enabled());
    EXPECT_EQ(icon.overrideSprite->name, c.onSprite);
    EXPECT_EQ(TextOf(state), "ON");
    EXPECT_EQ(Logged(std::string(c.logText) + "True"), 1);
    // The rows share their log texts, so the captured lines are dropped to let each row count from
    // zero.
    hr::Log::ClearCapture();
  }
}

TEST_F(MainMenu, MusicSwitchedOffAndOnPlaysOnFromWhereItStopped) {
  Enter("MainMenu");
  Frames(300);
  hr::AudioSource& music = *sound().musicSource();
  const float at = music.time();
  // The position must be well away from the start. Otherwise a clip that began again at zero could
  // pass the tolerance of 0.05 below.
  ASSERT_GT(at, 0.5f);
  ASSERT_TRUE(Press("SettingButton"));
  ASSERT_TRUE(Press("MusicButton"));
  EXPECT_FALSE(music.isPlaying());
  // The menu keeps running while the music is off, so a position that moved on in silence would be
  // found as well.
  Frames(300);
  ASSERT_TRUE(Press("MusicButton"));
  EXPECT_TRUE(music.isPlaying());
  EXPECT_EQ(music.clip, AudioClipsSource::Instance->MainMenuClip);
  EXPECT_NEAR(music.time(), at, 0.05f);
  Frames(300);
  EXPECT_TRUE(music.isPlaying());
}

TEST_F(MainMenu, TheSmallPlayersIconsFlipItsSwitchesAndSwapTheirImagesForTheWholeRun) {
  struct Case {
    const char* icon;
    // Points at the static switch itself, so the value read is current after each press and each
    // change of scene.
    bool* on;
    const char* onSprite;
    const char* offSprite;
  };
  const Case cases[] = {{"SoundToggle", &AudioManager::IsSoundOn, "effects_on", "effects_off"},
                        {"MusicToggle", &AudioManager::IsMusicOn, "music_on", "music_off"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    Enter("MainMenu");
    ASSERT_NE(AudioManager::Instance.get(), nullptr);
    // Looks the icon up on each call, because entering a scene again builds its objects anew and a
    // kept pointer would refer to the old one.
    auto sprite = [&] { return Object(c.icon).GetComponent<hr::Image>()->sprite->name; };
    EXPECT_TRUE(*c.on);
    EXPECT_EQ(sprite(), c.onSprite);
    ASSERT_TRUE(Press(c.icon));
    EXPECT_FALSE(*c.on);
    EXPECT_EQ(sprite(), c.offSprite);
    // Another visit shows the switch as it was left, and keeps one player.
    Enter("ModeSelection");
    Enter("MainMenu");
    Frames(1);
    EXPECT_EQ(sprite(), c.offSprite);
    // The player survives the change of scene, so the second visit must not leave another beside
    // it.
    EXPECT_EQ(hr::FindObjectsOfType<AudioManager>().size(), 1u);
    // Turns the switch on again, which also leaves the static value as it was found.
    ASSERT_TRUE(Press(c.icon));
    EXPECT_TRUE(*c.on);
    EXPECT_EQ(sprite(), c.onSprite);
  }
}

TEST_F(MainMenu, TheMusicIconPausesAndResumesThePlayersOwnMusic) {
  Enter("MainMenu");
  AudioManager& player = *AudioManager::Instance;
  // The player's own source needs a clip running before the icon can pause it. This music is
  // separate from the theme played by SoundManager.
  player.PlaySingleBg(AudioClipsSource::Instance->MainMenuClip, 0.5f, true);
  Frames(300);
  ASSERT_TRUE(player.SoundSource->isPlaying());
  const float at = player.SoundSource->time();
  ASSERT_TRUE(Press("MusicToggle"));
  EXPECT_FALSE(player.SoundSource->isPlaying());
  Frames(300);
  // The position stays the same over 300 frames, which tells a pause from music that is merely
  // silent.
  EXPECT_NEAR(player.SoundSource->time(), at, 0.01f) << "paused, not running on";
  ASSERT_TRUE(Press("MusicToggle"));
  EXPECT_TRUE(player.SoundSource->isPlaying());
  player.StopSingle();
}

TEST_F(MainMenu, EveryVisitStartsWithBothSwitchesOnSoTheFirstPressTurnsOff) {
  Enter("MainMenu");
  ASSERT_TRUE(Press("SettingButton"));
  ASSERT_TRUE(Press("EffectsButton"));
  ASSERT_FALSE(sound().EffectsEnabled());

  Enter("MainMenu");
  ASSERT_TRUE(Press("SettingButton"));
  ASSERT_TRUE(Press("EffectsButton"));
  EXPECT_FALSE(sound().EffectsEnabled()) << "the status started as on, so the press turned effects off again";
  // Two lines with False mean that both presses turned the effects off. If the menu kept its
  // status between visits, the second would have logged True.
  EXPECT_EQ(Logged("Effects StatusFalse"), 2);
}

// The handler keeps its own on/off status apart from SoundManager. Without images a press flips
// that status from on to off, but neither touches the sound nor logs.
TEST_F(MainMenu, ASwitchWithoutImagesOnlyFlipsItsOwnStatus) {
  Enter("MainMenu");
  menu().EffectButtonEnable = nullptr;
  menu().EffectButtonDisable = nullptr;
  menu().EffectsEnable();
  EXPECT_TRUE(sound().EffectsEnabled());
  EXPECT_TRUE(sound().effectsSource()->enabled());
  EXPECT_EQ(Logged("Effects Status"), 0);
  // The flipped status stays: with images back the next press turns effects on, not off.
  menu().EffectButtonEnable = hr::MakeSprite("effects_on");
  menu().EffectsEnable();
  EXPECT_TRUE(sound().EffectsEnabled());
  EXPECT_EQ(Logged("Effects StatusTrue"), 1);
}

TEST_F(MainMenu, InfoAndExitPanelsOpenAndCloseWithTheirHooks) {
  Enter("MainMenu");
  // Drops the calls made on entering the menu, so that each comparison below holds the calls of
  // one step.
  ads().Take();

  ASSERT_TRUE(Press("InfoBtn"));
  EXPECT_TRUE(Active("InfoPannel"));
  EXPECT_FALSE(Active("Logo")) << "the how-to-play box stands where the logo was";
  EXPECT_EQ(Played("PanelOpening"), 1);
  EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "ShowBigBanner"}));
  ASSERT_TRUE(Press("InfoClose"));
  EXPECT_FALSE(Active("InfoPannel"));
  EXPECT_TRUE(Active("Logo"));
  EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "HideBigBanner"}));

  ASSERT_TRUE(Press("ExitButton"));
  EXPECT_TRUE(Active("ExitPanel"));
  // The exit panel hides the small banner and asks for an interstitial, which the info panel does
  // not. Closing brings back the same banners for both.
  EXPECT_EQ(ads().Take(), (Calls{"HideBanner", "ShowBigBanner", "ShowInterstitial"}));
  ASSERT_TRUE(Press("ExitNo"));
  EXPECT_FALSE(Active("ExitPanel"));
  EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "HideBigBanner"}));
  Frames(2);
  EXPECT_FALSE(world().quitRequested());
}

TEST_F(MainMenu, ExitYesQuitsLikeClosingTheWindowAndSavesBothRecords) {
  Enter("MainMenu");
  // Changed in memory only, so finding 77 in the saved text proves that quitting wrote the record.
  data().Coins = 77;
  ASSERT_TRUE(Press("ExitButton"));
  const int clicks = Played("GenericButtonClip");
  ASSERT_TRUE(Press("ExitYes"));
  EXPECT_EQ(Played("GenericButtonClip"), clicks + 1);
  // The press alone saves nothing. The quit and both saves happen in the next frame.
  EXPECT_FALSE(hr::Prefs::HasKey("GameData"));
  Frames(1);
  EXPECT_TRUE(world().quitRequested());
  EXPECT_NE(hr::Prefs::GetString("GameData").find("\"Coins\":77"), std::string::npos);
  EXPECT_TRUE(hr::Prefs::HasKey("GameAnalytics"));
}

TEST_F(MainMenu, LinkButtonsOpenTheShippedLinksAndShareDoesNothing) {
  Enter("MainMenu");
  ASSERT_TRUE(Press("RateUs"));
  ASSERT_TRUE(Press("MoreGames"));
  ASSERT_TRUE(Press("PrivacyButton"));
  ASSERT_TRUE(Press("ShareButton"));
  const auto& opened = hr::Platform::openedLinks();
  // Three links after four presses show that the share button opened none. They are kept in the
  // order of the presses, which the indexes below rely on.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], menu().RateUsAndriod);
  EXPECT_EQ(opened[1], menu().MoreAppAndriod);
  EXPECT_EQ(opened[2], menu().PrivacyPolicy);
  // Searching backwards from position 0 can match only at the very start, so this tests for the
  // prefix.
  for (const auto& link : opened) EXPECT_EQ(link.rfind("https://", 0), 0u) << link;
}

TEST_F(MainMenu, AnEmptyOrNonWebLinkIsLoggedAndNotOpened) {
  Enter("MainMenu");
  menu().RateUsAndriod.clear();
  menu().MoreAppAndriod = "--help";
  menu().PrivacyPolicy = "file:///etc/passwd";
  ASSERT_TRUE(Press("RateUs"));
  ASSERT_TRUE(Press("MoreGames"));
  ASSERT_TRUE(Press("PrivacyButton"));
  EXPECT_TRUE(hr::Platform::openedLinks().empty());
  EXPECT_EQ(Logged("RateUs has no link set"), 1);
  // The empty link has a message of its own, and the two others share this one.
  EXPECT_EQ(Logged("not an http(s) link; nothing opened"), 2);
}

TEST_F(MainMenu, TheMenusScreenEventsGoOutOncePerInstallation) {
  const char* const screens[] = {"MainMenu", "ModeSelection", "LevelSelection", "BullSelection"};
  // The second round over all four screens must send nothing new. Bull selection has no event, so
  // three are expected.
  for (int visit = 0; visit < 2; ++visit)
    for (const char* screen : screens) Enter(screen);
  const Calls once{"start:Main_Menu", "start:Mode_Selection", "start:Level_Selection"};
  EXPECT_EQ(sdk::AnalyticsService::SentThisRun(), once);

  // The list is empty after a restart only if the sent events were remembered in the saved data,
  // not just in memory.
  Restart();
  for (const char* screen : screens) Enter(screen);
  EXPECT_TRUE(sdk::AnalyticsService::SentThisRun().empty());
}

// Each tap does one thing. The first two close the settings and the info panel, the third finds
// nothing open and shows the exit question, and the fourth closes it again without quitting.
TEST_F(MainMenu, EscapeClosesTheOpenPanelElseAsksWhetherToQuit) {
  Enter("MainMenu");
  auto escape = [this] {
    hr::Input::TapKey("escape");
    // The tap is handled while frames run, so the state may be checked only after them.
    Frames(2);
  };
  ASSERT_TRUE(Press("SettingButton"));
  escape();
  EXPECT_FALSE(Active("SettingPanel"));
  EXPECT_TRUE(ButtonOf("PlayButton").interactable);
  ASSERT_TRUE(Press("InfoBtn"));
  escape();
  EXPECT_FALSE(Active("InfoPannel"));
  EXPECT_TRUE(Active("Logo"));
  escape();
  EXPECT_TRUE(Active("ExitPanel"));
  escape();
  EXPECT_FALSE(Active("ExitPanel"));
  EXPECT_FALSE(world().quitRequested());
}

}  // namespace
}  // namespace menutest
