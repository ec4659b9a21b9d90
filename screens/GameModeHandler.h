// Mode selection: Attack (mode 0) or Survival (mode 1), handed to the game manager, then through
// the loading screen to level selection; Back returns to the main menu.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"

class GameModeHandler : public hr::Component {
  HR_COMPONENT(GameModeHandler)

 public:
  static constexpr std::int32_t kModeCount = 2;

  void ModeSelection(int ModeNo);
  void Back();

  void Start() override;
  /// Escape goes back, as the Back button does.
  void Update() override;
  void Operations(hr::OpList& ops) override;
};
