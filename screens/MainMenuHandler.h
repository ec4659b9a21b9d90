// The main menu: coin balance, Play (through the loading screen to mode selection), the settings
// panel with the music and effects switches, the info panel, the exit confirmation and the outside
// links. Its panels and switches start afresh at every visit.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widgets.h"
#include "game/GameData.h"

class MainMenuHandler : public hr::Component {
  HR_COMPONENT(MainMenuHandler)

 public:
  std::string RateUsAndriod;
  std::string RateUsiOS;
  std::string MoreAppAndriod;
  std::string MoreAppiOS;

 private:
  // True while the settings panel is closed: the next press opens it.
  bool _onetimeClickSettingButton = true;

 public:
  hr::Ref<hr::GameObject> SettingButton;
  hr::Ref<hr::GameObject> PlayButton;
  hr::Ref<hr::GameObject> InfoPannel;
  hr::Ref<hr::GameObject> SettingPanel;
  hr::Ref<hr::GameObject> ExitPanel;
  GameData* Gdata = &GameData::Shared();
  hr::Ref<hr::Button> EffectsButton;
  hr::Ref<hr::Button> MusicButton;
  hr::SpriteRef EffectButtonEnable;
  hr::SpriteRef EffectButtonDisable;
  hr::SpriteRef MusicButtonEnable;
  hr::SpriteRef MusicButtonDisable;
  std::string PrivacyPolicy;
  static inline hr::Ref<MainMenuHandler> Instance;
  hr::Ref<hr::GameObject> Logo;
  hr::Ref<hr::GameObject> InfoBtn;
  hr::Ref<hr::GameObject> setting;
  hr::Ref<hr::Text> Coins;

 private:
  bool musicStatus = true;
  bool effectStatus = true;

 public:
  static constexpr float kPlayPulseScale = 0.95f;
  static constexpr float kPlayPulseSeconds = 0.75f;
  static constexpr float kLogoPulseScale = 0.9f;
  static constexpr float kLogoPulseSeconds = 4.0f;

  void PlayButtonClick();
  void SettingsButtonClick();
  void EffectsEnable();
  void MusicEnable();
  void SoundOnOffButtonClick();
  void MusicOnOffButtonClick();
  void ShareButtonClick();
  void InfoButtonClick();
  void InfoPanelClose();
  void showExitPanel();
  void ExitYesBtn();
  void ExitNoBtn();
  void RateUsButtonClick();
  void MoreGamesButtonClick();
  void privacyPolicy();

  void Awake() override;
  void Start() override;
  /// Escape closes the open panel, else asks whether to quit.
  void Update() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void SetButtonInteractable(const hr::Ref<hr::GameObject>& holder, bool on);
  /// Flips one switch; false when the switch has no images (then nothing else changes).
  bool FlipSwitch(bool& status, const hr::Ref<hr::Button>& button, const hr::SpriteRef& on, const hr::SpriteRef& off);
};
