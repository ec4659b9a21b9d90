// The loading screen: routes by the game manager's flags (each set flag is cleared and opens its
// scene after a fixed delay of game time). The scene loads in the background from the start and
// is let in once the delay is over; the bar shows how far the screen is on the slower of its two
// waits, the delay and the load (full from the load's 0.9 on), so it fills as the wait goes.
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
  /// The bar's fill for both waits: the share of the delay passed, held back by the load.
  static float WaitFill(double waited, double delay, float progress);

  void Start() override;
  void Fields(hr::FieldList& fields) override;

 private:
  hr::Routine LoadScene(std::string scene, float timedelay);
  // What the timed load keeps while it runs, for inspection.
  std::string loadingScene_;
  float loadingDelay_ = 0;
  float loadProgress_ = 0;
};
