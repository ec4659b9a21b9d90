// The splash screen: fills its bar over 10 seconds, runs the first-run reset at 1 s, sends the
// first analytics event and turns the banners on at 3 s, then opens the main menu.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"
#include "game/GameData.h"

class StartLoading : public hr::Component {
  HR_COMPONENT(StartLoading)

 public:
  hr::Ref<hr::Image> LoadingFilImage;
  GameData* Gdata = &GameData::Shared();

  static constexpr float kResetDelay = 1.0f;
  static constexpr float kShowNecessaryDelay = 3.0f;
  static constexpr float kFillSeconds = 10.0f;

  void Start() override;
  void Fields(hr::FieldList& fields) override;

 private:
  void FirstRunReset();
  void ShowNecessary();
  void OpenMainMenu();
};
