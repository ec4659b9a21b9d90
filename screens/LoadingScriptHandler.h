// The loading screen: routes by the game manager's flags (each set flag is cleared and opens its
// scene after a fixed delay of game time), loads that scene in the background and shows the
// load's progress on its bar, full from 0.9 on.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

class LoadingScriptHandler : public hr::Component {
  HR_COMPONENT(LoadingScriptHandler)

 public:
  hr::Ref<hr::Image> LoadingBar;
  hr::Ref<hr::Text> LoadingProgress;

  /// The bar's fill for a load progress: progress / 0.9, within [0, 1].
  static float BarFill(float progress);

  void Start() override;
  void Fields(hr::FieldList& fields) override;

 private:
  hr::Routine LoadScene(std::string name, float timedelay);
  // What the timed load keeps while it runs, for inspection.
  std::string loadingScene_;
  float loadingDelay_ = 0;
  float loadProgress_ = 0;
};
