/*
 * Moves the menu between its panels and passes the rest to the game manager, the sound helpers or
 * the link opener. Buttons reach the handlers through the names in Operations, while Escape in
 * Update picks the handler that fits what is open. Opening a panel calls the manager's method for
 * that panel, and closing one repeats the MainMenuStart call made by Start. The two switches share
 * FlipSwitch and change the sound setting only when it returns true.
 */
#include "screens/MainMenuHandler.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "screens/MenuLinks.h"
#include "screens/MenuSounds.h"
#include "screens/ScreenServices.h"

namespace {
constexpr std::string_view kMenuScreen = "the main menu";

// Binds the screen's name once, so the handlers below give only the work to do.
template <class F>
void WithManager(F&& f) {
  ScreenServices::WithGameManager(kMenuScreen, std::forward<F>(f));
}

void Show(const hr::Ref<hr::GameObject>& object, bool on) {
  if (hr::GameObject* g = object.get()) g->SetActive(on);
}
}  // namespace

void MainMenuHandler::Awake() {
  // A second menu waking while the first is still referenced does not take its place.
  if (!Instance) Instance = this;
}

void MainMenuHandler::Start() {
  // Written once, at the start; nothing here refreshes the text if the balance changes while the
  // menu is open.
  if (Coins && Gdata) Coins->text = std::to_string(Gdata->Coins);
  // The loop is endless and runs back and forth: 0.75 s to a scale of 0.95 and 0.75 s back, so a
  // full pulse takes 1.5 s. The logo goes to 0.9 in 4 s, which makes 8 s a pulse.
  if (hr::GameObject* play = PlayButton.get())
    hr::Tweens()
        .Scale(play->transform(), glm::vec3(kPlayPulseScale), kPlayPulseSeconds)
        .SetLoops(-1, hr::LoopType::Yoyo);
  if (hr::GameObject* logo = Logo.get())
    hr::Tweens()
        .Scale(logo->transform(), glm::vec3(kLogoPulseScale), kLogoPulseSeconds)
        .SetLoops(-1, hr::LoopType::Yoyo);
  MenuSounds::MainMenuMusic();
  WithManager([](GameManager& gm) {
    gm.MainMenuGA();
    gm.MainMenuStart();
  });
}

void MainMenuHandler::Update() {
  if (!hr::Input::GetKeyDown("escape")) return;
  auto open = [](const hr::Ref<hr::GameObject>& panel) { return panel && panel->activeSelf(); };
  // The order decides when more than one panel is up: exit first, then info, then settings, one
  // panel per press. Settings is judged by its flag because its handler is a toggle, and calling
  // it while the panel is closed would open it.
  if (open(ExitPanel)) ExitNoBtn();
  else if (open(InfoPannel)) InfoPanelClose();
  else if (!_onetimeClickSettingButton) SettingsButtonClick();
  else showExitPanel();
}

void MainMenuHandler::SetButtonInteractable(const hr::Ref<hr::GameObject>& holder, bool on) {
  // The menu holds these buttons as game objects, so the Button is looked up at each call; an
  // object without one is left as it is.
  if (hr::GameObject* g = holder.get())
    if (hr::Button* b = g->GetComponent<hr::Button>()) b->interactable = on;
}

void MainMenuHandler::PlayButtonClick() {
  MenuSounds::Click();
  WithManager([](GameManager& gm) {
    // Raised before the scene change is requested, since the loading screen finds its route by
    // this flag.
    gm.ToModeSelection = true;
    gm.ChangeScene("Loading");
    gm.ShowInterstitial();
  });
}

// One handler serves both directions, and each branch must undo the other. Opening blocks Play and
// Info, so neither can be pressed behind the panel; closing has to release both, or they would
// stay dead for the rest of the visit.
void MainMenuHandler::SettingsButtonClick() {
  if (_onetimeClickSettingButton) {
    _onetimeClickSettingButton = false;
    Show(SettingPanel, true);
    // Closing hides this part of the view; opening must bring it back or the panel reopens empty.
    Show(setting, true);
    SetButtonInteractable(PlayButton, false);
    SetButtonInteractable(InfoBtn, false);
    MenuSounds::PanelOpening();
    // This button must stay pressable, as it is also the one that closes the panel.
    SetButtonInteractable(SettingButton, true);
    WithManager([](GameManager& gm) { gm.SettingPanelAds(); });
    return;
  }
  _onetimeClickSettingButton = true;
  Show(setting, false);
  Show(SettingPanel, false);
  SetButtonInteractable(PlayButton, true);
  SetButtonInteractable(InfoBtn, true);
  WithManager([](GameManager& gm) { gm.MainMenuStart(); });
}

// Without any image the status still flips, but the false result keeps the callers from passing it
// on. With at least one image set, a missing button, image or label skips just that part of the
// look and the result is still true.
bool MainMenuHandler::FlipSwitch(bool& status, const hr::Ref<hr::Button>& button, const hr::SpriteRef& on,
                                 const hr::SpriteRef& off) {
  status = !status;
  if (!on && !off) return false;
  if (hr::Button* b = button.get()) {
    if (hr::Image* image = b->gameObject().GetComponent<hr::Image>()) image->overrideSprite = status ? on : off;
    if (hr::Text* state = b->gameObject().GetComponentInChildren<hr::Text>(true)) state->text = status ? "ON" : "OFF";
  }
  return true;
}

void MainMenuHandler::EffectsEnable() {
  if (!FlipSwitch(effectStatus, EffectsButton, EffectButtonEnable, EffectButtonDisable)) return;
  // Sends the value after the flip: the status begins as true, so the first press passes false.
  MenuSounds::SetEffectsEnabled(effectStatus);
  hr::Log::Info(std::string("Effects Status") + (effectStatus ? "True" : "False"));
}

void MainMenuHandler::MusicEnable() {
  if (!FlipSwitch(musicStatus, MusicButton, MusicButtonEnable, MusicButtonDisable)) return;
  // Runs after the flip like the effects switch, so sound and label follow the same value.
  MenuSounds::SetMusicEnabled(musicStatus);
  hr::Log::Info(std::string("Music Status") + (musicStatus ? "True" : "False"));
}

// These two give the click alone; the switching is done by EffectsEnable and MusicEnable, which
// are operations of their own.
void MainMenuHandler::SoundOnOffButtonClick() { MenuSounds::Click(); }
void MainMenuHandler::MusicOnOffButtonClick() { MenuSounds::Click(); }

void MainMenuHandler::ShareButtonClick() {}

void MainMenuHandler::InfoButtonClick() {
  Show(InfoPannel, true);
  // The how-to-play box is taller than the room under the logo and takes its place.
  Show(Logo, false);
  MenuSounds::PanelOpening();
  MenuSounds::Click();
  WithManager([](GameManager& gm) { gm.InfoPanelAds(); });
}

void MainMenuHandler::InfoPanelClose() {
  Show(InfoPannel, false);
  // Brings back the logo that InfoButtonClick hid; without this it would stay hidden once the
  // panel is closed.
  Show(Logo, true);
  MenuSounds::Click();
  WithManager([](GameManager& gm) { gm.MainMenuStart(); });
}

void MainMenuHandler::showExitPanel() {
  MenuSounds::Click();
  Show(ExitPanel, true);
  WithManager([](GameManager& gm) {
    gm.ExitPanelAds();
    gm.ShowInterstitial();
  });
}

void MainMenuHandler::ExitYesBtn() {
  MenuSounds::Click();
  // The same way out as closing the window: quit notifications run, so both records are saved.
  hr::Platform::Quit();
}

void MainMenuHandler::ExitNoBtn() {
  MenuSounds::Click();
  // Play, Info and the other buttons need no release here, because showExitPanel does not block
  // them.
  Show(ExitPanel, false);
  WithManager([](GameManager& gm) { gm.MainMenuStart(); });
}

void MainMenuHandler::RateUsButtonClick() {
  // Open tests the link itself, so an empty text needs no check here, and the click sounds whether
  // or not a page opens.
  MenuLink::Open("RateUs", RateUsAndriod);
  MenuSounds::Click();
}

void MainMenuHandler::MoreGamesButtonClick() { MenuLink::Open("MoreGames", MoreAppAndriod); }

void MainMenuHandler::privacyPolicy() { MenuLink::Open("PrivacyButton", PrivacyPolicy); }

// The read-only entries are the flags that have to move together with the panels or the sound;
// writing one alone would leave the view out of step with it.
void MainMenuHandler::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  fields.Add("RateUsAndriod", RateUsAndriod)
      .Add("RateUsiOS", RateUsiOS)
      .Add("MoreAppAndriod", MoreAppAndriod)
      .Add("MoreAppiOS", MoreAppiOS)
      .AddReadOnly("_onetimeClickSettingButton", _onetimeClickSettingButton)
      .Add("SettingButton", SettingButton)
      .Add("PlayButton", PlayButton)
      .Add("InfoPannel", InfoPannel)
      .Add("SettingPanel", SettingPanel)
      .Add("ExitPanel", ExitPanel)
      .AddTarget("Gdata", [this] { return Gdata; })
      .Add("EffectsButton", EffectsButton)
      .Add("MusicButton", MusicButton)
      .Add("EffectButtonEnable", EffectButtonEnable)
      .Add("EffectButtonDisable", EffectButtonDisable)
      .Add("MusicButtonEnable", MusicButtonEnable)
      .Add("MusicButtonDisable", MusicButtonDisable)
      .Add("PrivacyPolicy", PrivacyPolicy)
      .Add("Logo", Logo)
      .Add("InfoBtn", InfoBtn)
      .Add("setting", setting)
      .Add("Coins", Coins)
      .AddReadOnly("musicStatus", musicStatus)
      .AddReadOnly("effectStatus", effectStatus);
}

// The lambdas hold a bare this, so they must not be called once the component is gone.
void MainMenuHandler::Operations(hr::OpList& ops) {
  ops.Add("PlayButtonClick", [this] { PlayButtonClick(); })
      .Add("SettingsButtonClick", [this] { SettingsButtonClick(); })
      .Add("EffectsEnable", [this] { EffectsEnable(); })
      .Add("MusicEnable", [this] { MusicEnable(); })
      .Add("SoundOnOffButtonClick", [this] { SoundOnOffButtonClick(); })
      .Add("MusicOnOffButtonClick", [this] { MusicOnOffButtonClick(); })
      .Add("ShareButtonClick", [this] { ShareButtonClick(); })
      .Add("InfoButtonClick", [this] { InfoButtonClick(); })
      .Add("InfoPanelClose", [this] { InfoPanelClose(); })
      .Add("showExitPanel", [this] { showExitPanel(); })
      .Add("ExitYesBtn", [this] { ExitYesBtn(); })
      .Add("ExitNoBtn", [this] { ExitNoBtn(); })
      .Add("RateUsButtonClick", [this] { RateUsButtonClick(); })
      .Add("MoreGamesButtonClick", [this] { MoreGamesButtonClick(); })
      .Add("privacyPolicy", [this] { privacyPolicy(); });
}

// The instance is looked up when asked for, not at registration, so the answer follows what Awake
// has stored by then.
HR_REGISTER_TYPE("MainMenuHandler",
                 {.statics = [](hr::FieldList& f) { f.Add("Instance", MainMenuHandler::Instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(MainMenuHandler::Instance.get()); }});
