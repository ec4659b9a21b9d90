#include <algorithm>

#include "audio/AudioClipsSource.h"
#include "engine/ui/RectTransform.h"
#include "scenes/MenuBind.h"
#include "scenes/MenuClips.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/CompanyInfo.h"
#include "screens/MainMenuHandler.h"
#include "screens/MenuLinks.h"

namespace hr::game {

using namespace menu;

namespace {

// Centred where the screen is wide enough, else moved right just clear of the big banner's corner.
void ClearBigBanner(Image& box) { box.gameObject().GetComponent<RectTransform>()->clearLeft = kBigBannerRight; }

/// The settings and exit boxes fit between the logo (down to 375) and the bottom bar (from 845 up
/// at 16:9): 420 high, centred 70 below the screen's middle.
constexpr glm::vec2 kBoxOffset{0, 70};
constexpr float kBoxHeight = 420;

void BuildSettingPanel(MainMenuHandler& h, GameObject& canvas) {
  Image& panel = MakePanel("SettingPanel", canvas, {{0.5f, 0.5f}, kBoxOffset, {900, kBoxHeight}});
  ClearBigBanner(panel);
  MakeText("SettingTitle", panel.gameObject(), "SETTINGS", {{0.5f, 0.0f}, {0, 65}, {800, 90}}, 64, colors::kGold, true);
  // The switches' group: hidden when the panel closes.
  GameObject& group = GameObject::Create("setting", &panel.gameObject());
  group.AddComponent<RectTransform>().Stretch();

  // On: the switch lit; off: dimmed.
  constexpr glm::vec4 kOn{1.0f};
  constexpr glm::vec4 kOff{0.35f, 0.35f, 0.35f, 1.0f};
  h.MusicButtonEnable = Rounded("music_on", {130, 130}, 65, kOn);
  h.MusicButtonDisable = Rounded("music_off", {130, 130}, 65, kOff);
  h.EffectButtonEnable = Rounded("effects_on", {130, 130}, 65, kOn);
  h.EffectButtonDisable = Rounded("effects_off", {130, 130}, 65, kOff);

  // A row: the label button and the switch icon both flip the switch and click.
  auto row = [&](const char* labelName, const char* label, const char* iconName, const char* icon, float y,
                 void (MainMenuHandler::*flip)(), void (MainMenuHandler::*click)()) -> Button& {
    Button& text = MakeButton(labelName, group, label, {{0.5f, 0.0f}, {-120, y}, {420, 120}}, colors::kSecondary,
                              Bind(h, flip), 48);
    text.onClick.AddListener(Bind(h, click));
    Button& sw =
        MakeIconButton(iconName, group, icon, {{0.5f, 0.0f}, {240, y}, {130, 130}}, colors::kPrimary, Bind(h, flip));
    sw.onClick.AddListener(Bind(h, click));
    // Lit or dimmed alone does not say which is on; the handler keeps this word with the switch.
    MakeText(std::string(iconName) + "State", sw.gameObject(), "ON", {{0.5f, 0.5f}, {0, 0}, {110, 110}}, 36,
             colors::kText, true)
        .raycastTarget = false;
    return sw;
  };
  h.MusicButton = &row("MusicOnOff", "MUSIC", "MusicButton", "music_on", 180, &MainMenuHandler::MusicEnable,
                       &MainMenuHandler::MusicOnOffButtonClick);
  h.EffectsButton = &row("SoundOnOff", "SOUND", "EffectsButton", "effects_on", 320, &MainMenuHandler::EffectsEnable,
                         &MainMenuHandler::SoundOnOffButtonClick);
  h.setting = &group;
  h.SettingPanel = &panel.gameObject();
  panel.gameObject().SetActive(false);
}

void BuildInfoPanel(MainMenuHandler& h, GameObject& canvas) {
  Image& shade = MakeBackdrop("InfoPannel", canvas, colors::kShade);
  // Too tall to fit under the logo, it takes the logo's place (the handler hides the logo) and
  // stops short of the coins above and the bottom bar below.
  Image& panel = MakePanel("InfoBox", shade.gameObject(), {{0.5f, 0.5f}, {0, -65}, {1100, 680}});
  ClearBigBanner(panel);
  GameObject& box = panel.gameObject();
  MakeText("InfoTitle", box, "HOW TO PLAY", {{0.5f, 0.0f}, {0, 70}, {1000, 90}}, 64, colors::kGold, true);
  MakeText("InfoAttack", box, "Mode Fight: charge the fleeing crowd with your horns until the target is reached.",
           {{0.5f, 0.0f}, {0, 195}, {1000, 110}}, 36);
  MakeText("InfoSurvival", box, "Mode Survival: run to the finish on foot while the bulls chase you.",
           {{0.5f, 0.0f}, {0, 310}, {1000, 110}}, 36);
  MakeText("InfoControls", box, "WASD or the arrows to steer, Space to charge, Escape to pause.",
           {{0.5f, 0.0f}, {0, 420}, {1000, 80}}, 36);
  MakeButton("InfoClose", box, "CLOSE", {{0.5f, 1.0f}, {0, -85}, {360, 120}}, colors::kPrimary,
             Bind(h, &MainMenuHandler::InfoPanelClose));
  h.InfoPannel = &shade.gameObject();
  shade.gameObject().SetActive(false);
}

void BuildExitPanel(MainMenuHandler& h, GameObject& canvas) {
  Image& shade = MakeBackdrop("ExitPanel", canvas, colors::kShade);
  Image& panel = MakePanel("ExitBox", shade.gameObject(), {{0.5f, 0.5f}, kBoxOffset, {900, kBoxHeight}});
  ClearBigBanner(panel);
  GameObject& box = panel.gameObject();
  MakeText("ExitTitle", box, "QUIT THE GAME?", {{0.5f, 0.0f}, {0, 80}, {800, 100}}, 64, colors::kGold, true);
  MakeText("ExitNote", box, "Your progress is saved.", {{0.5f, 0.0f}, {0, 170}, {800, 70}}, 36);
  MakeButton("ExitYes", box, "YES", {{0.5f, 1.0f}, {-200, -90}, {320, 120}}, colors::kDanger,
             Bind(h, &MainMenuHandler::ExitYesBtn));
  MakeButton("ExitNo", box, "NO", {{0.5f, 1.0f}, {200, -90}, {320, 120}}, colors::kConfirm,
             Bind(h, &MainMenuHandler::ExitNoBtn));
  h.ExitPanel = &shade.gameObject();
  shade.gameObject().SetActive(false);
}

// The small player's sound and music switches, as icons in the top left corner; each shows its
// switch's state, which lasts for the run.
void BuildPlayerToggles(GameObject& canvas) {
  GameObject& holder = GameObject::Create("AudioManager");
  auto& player = holder.AddComponent<AudioManager>();
  constexpr glm::vec4 kOn{1.0f};
  constexpr glm::vec4 kOff{0.35f, 0.35f, 0.35f, 1.0f};
  player.SoundBtnEnabledImage = Rounded("effects_on", {120, 120}, 60, kOn);
  player.SoundBtnDisabledImage = Rounded("effects_off", {120, 120}, 60, kOff);
  player.MusicBtnEnabledImage = Rounded("music_on", {120, 120}, 60, kOn);
  player.MusicBtnDisabledImage = Rounded("music_off", {120, 120}, 60, kOff);

  auto toggle = [&](const char* name, const char* label, float x, void (AudioManager::*flip)(Button&), bool on,
                    const SpriteRef& onImage, const SpriteRef& offImage) {
    Button& b = MakeIconButton(name, canvas, on ? onImage->name : offImage->name, {{0.0f, 0.0f}, {x, 70}, {120, 120}},
                               colors::kPrimary, [] {});
    // Says which switch it is; the icon's light says whether it is on.
    Text& text = MakeText(std::string(name) + "Label", b.gameObject(), label, {{0.5f, 0.5f}, {0, 0}, {120, 120}}, 26,
                          colors::kText, true);
    text.raycastTarget = false;
    // The registered player: a later visit's newcomer removes itself. The button owns this
    // listener, so it outlives neither.
    b.onClick.AddListener([button = &b, flip] {
      if (AudioManager* p = AudioManager::Instance.get()) (p->*flip)(*button);
    });
    if (auto* image = b.gameObject().GetComponent<Image>()) image->sprite = on ? onImage : offImage;
  };
  toggle("SoundToggle", "SOUND", 90, &AudioManager::SoundToggling, AudioManager::IsSoundOn, player.SoundBtnEnabledImage,
         player.SoundBtnDisabledImage);
  toggle("MusicToggle", "MUSIC", 230, &AudioManager::MusicToggling, AudioManager::IsMusicOn,
         player.MusicBtnEnabledImage, player.MusicBtnDisabledImage);
}

}  // namespace

void BuildMainMenuScene() {
  const MenuLinks links = MenuLinks::Load(MenuLinks::DefaultPath());
  AddClipLibrary();

  GameObject& canvas = MakeCanvas("MainMenuCanvas");
  MakeBackdrop("MainMenuBackground", canvas, colors::kBackdrop);
  auto& h = canvas.AddComponent<MainMenuHandler>();
  h.RateUsAndriod = links.RateUsAndriod;
  h.RateUsiOS = links.RateUsiOS;
  h.MoreAppAndriod = links.MoreAppAndriod;
  h.MoreAppiOS = links.MoreAppiOS;
  h.PrivacyPolicy = links.PrivacyPolicy;

  Image& logo = MakePanel("Logo", canvas, {{0.5f, 0.0f}, {0, 250}, {940, 250}}, colors::kSecondary);
  MakeText("LogoTitle", logo.gameObject(), "HORNRUSH", {{0.5f, 0.5f}, {0, 0}, {900, 200}}, 150, colors::kGold, true);
  h.Logo = &logo.gameObject();

  Image& coins = MakePanel("CoinsBadge", canvas, {{1.0f, 0.0f}, {-200, 70}, {320, 90}}, colors::kSecondary);
  MakeText("CoinsIcon", coins.gameObject(), "COINS", {{0.0f, 0.5f}, {80, 0}, {140, 80}}, 30, colors::kGold, true);
  h.Coins = &MakeText("Coins", coins.gameObject(), "0", {{1.0f, 0.5f}, {-80, 0}, {150, 80}}, 44, colors::kText, true);

  h.PlayButton = &MakeButton("PlayButton", canvas, "PLAY", {{0.5f, 0.56f}, {0, 0}, {480, 160}}, colors::kPrimary,
                             Bind(h, &MainMenuHandler::PlayButtonClick), 80)
                      .gameObject();

  // The bottom bar: two rows at the bottom right, clear of the big banner's corner.
  struct BarButton {
    const char* name;
    const char* label;
    void (MainMenuHandler::*op)();
    glm::vec4 color;
  };
  const BarButton bar[] = {
      {"SettingButton", "SETTINGS", &MainMenuHandler::SettingsButtonClick, colors::kSecondary},
      {"InfoBtn", "INFO", &MainMenuHandler::InfoButtonClick, colors::kSecondary},
      {"RateUs", "RATE US", &MainMenuHandler::RateUsButtonClick, colors::kSecondary},
      {"MoreGames", "MORE GAMES", &MainMenuHandler::MoreGamesButtonClick, colors::kSecondary},
      {"PrivacyButton", "PRIVACY", &MainMenuHandler::privacyPolicy, colors::kSecondary},
      {"ShareButton", "SHARE", &MainMenuHandler::ShareButtonClick, colors::kSecondary},
      {"ExitButton", "EXIT", &MainMenuHandler::showExitPanel, colors::kDanger},
  };
  constexpr float kSpacing = 315.0f;
  constexpr int kPerRow = 4;
  for (std::size_t i = 0; i < std::size(bar); ++i) {
    const int row = static_cast<int>(i) / kPerRow;
    const int inRow = std::min(kPerRow, static_cast<int>(std::size(bar)) - row * kPerRow);
    const int fromRight = inRow - 1 - static_cast<int>(i) % kPerRow;
    const glm::vec2 at{-175.0f - kSpacing * static_cast<float>(fromRight), row == 0 ? -185.0f : -70.0f};
    Button& b = MakeButton(bar[i].name, canvas, bar[i].label, {{1.0f, 1.0f}, at, {295, 100}}, bar[i].color,
                           Bind(h, bar[i].op), 34);
    if (i == 0) h.SettingButton = &b.gameObject();
    if (i == 1) h.InfoBtn = &b.gameObject();
  }

  // The social pages, down the left edge above the big banner's corner.
  GameObject& social = GameObject::Create("SocialLinks", &canvas);
  social.AddComponent<RectTransform>().Stretch();
  auto& company = social.AddComponent<CompanyInfo>();
  company.FacebookLink = links.FacebookLink;
  company.TwitterLink = links.TwitterLink;
  company.YoutubeLink = links.YoutubeLink;
  company.FacebookPageNumber = links.FacebookPageNumber;
  company.TwitterPageId = links.TwitterPageId;
  struct Social {
    const char* name;
    const char* label;
    void (CompanyInfo::*op)();
    glm::vec4 color;
  };
  const Social pages[] = {
      {"Facebook", "FACEBOOK", &CompanyInfo::LikeUsFaceBook, {0.23f, 0.35f, 0.60f, 1.0f}},
      {"Twitter", "TWITTER", &CompanyInfo::LikeUsTwitter, {0.11f, 0.56f, 0.85f, 1.0f}},
      {"Youtube", "YOUTUBE", &CompanyInfo::LikeUsYoutube, {0.80f, 0.10f, 0.10f, 1.0f}},
  };
  for (std::size_t i = 0; i < std::size(pages); ++i)
    MakeButton(pages[i].name, social, pages[i].label,
               {{0.0f, 0.0f}, {170, 190.0f + 125.0f * static_cast<float>(i)}, {260, 100}}, pages[i].color,
               Bind(company, pages[i].op), 34);

  BuildPlayerToggles(canvas);

  // Panels last, so that they draw over the menu.
  BuildSettingPanel(h, canvas);
  BuildInfoPanel(h, canvas);
  BuildExitPanel(h, canvas);
}

}  // namespace hr::game
