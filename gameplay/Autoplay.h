// The autoplay bot, also the game's demo mode: it plays a level through the same virtual axes and
// hit button as a player. In Attack it hunts the nearest living crowd person and charges when
// one is within reach of the horns; in Survival it runs the route to the finish, keeping away
// from the bulls. It confirms the objective panel, but leaves the result panels to the player.
// It only reads positions from the scene.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace gameplay {

/// Turns the bot on (it survives scene changes) or off; off releases the axes it held.
void StartAutoplay();
void StopAutoplay();
bool AutoplayOn();

/// While the objective panel is up, taps its text through and presses OK as a player who reads
/// fast; true while it is up. `tapping` is the caller's pointer state between frames.
bool TapThroughObjective(bool& tapping);
/// Clicks the bull's hit button (found once by its tag and kept in `cache`).
void PressHitButton(hr::Ref<hr::GameObject>& cache);

/// Adds the runner's `autoplay on|off` command.
void RegisterAutoplayCommand();

}  // namespace gameplay

class AutoplayBot : public hr::Component {
  HR_COMPONENT(AutoplayBot)

 public:
  void Update() override;
  void OnDisable() override;
  void Fields(hr::FieldList& fields) override;

 private:
  void DriveBull();
  void RunOnFoot();
  void Steer(float horizontal, float vertical);

  float horizontal_ = 0;
  float vertical_ = 0;
  int routeIndex_ = 0;
  bool tapping_ = false;
  // The level's obstacles and hit button, found once per level.
  std::vector<hr::Ref<hr::GameObject>> hurdles_;
  hr::Ref<hr::GameObject> hitButton_;
  const void* level_ = nullptr;
};
