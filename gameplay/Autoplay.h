// The autoplay bot, also the game's demo mode: it plays a level through the same virtual axes and
// hit button as a player. In Attack it hunts the nearest living crowd person and charges when
// one is within reach of the horns; in Survival it runs the route to the finish, keeping away
// from the bulls. It confirms the objective panel, but leaves the result panels to the player.
// It only reads positions from the scene.
#pragma once
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class GamePlayHandler;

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

/// Turns a bot off at once, so that its hands let go this frame, and destroys its object at the
/// end of the frame; null does nothing.
void EndBot(hr::Component* bot);

/// The controls a bot holds between frames: the stick (clamped to the axes' range) and the
/// pointer it may be pressing, so that turning the bot off lets go of all of them.
struct BotHands {
  float horizontal = 0;
  float vertical = 0;
  bool tapping = false;
  void Steer(float h, float v);
  void Release();
};

/// An obstacle as seen from above: centre, half extents on x and z, heading in degrees.
struct GroundBox {
  glm::vec3 at{0.0f};
  glm::vec2 half{0.5f};
  float yaw = 0;
};
/// The obstacle's box, from its collider and transform; nullopt without a box collider.
std::optional<GroundBox> BoxOf(const hr::GameObject& hurdle);
/// The point of the box on the ground nearest to p.
glm::vec3 NearestOnBox(const GroundBox& box, const glm::vec3& p);
/// The ground vector v turned clockwise (seen from above) by degrees.
glm::vec3 TurnRight(const glm::vec3& v, float degrees);

/// Steering for a bull heading `forward` at `here` so that it passes the boxes ahead: a turn
/// (Horizontal) away from each box in its path within `range` units, stronger the nearer, and
/// whether one is so close ahead that it should slow down to turn.
struct Avoidance {
  float horizontal = 0;
  bool close = false;
};
Avoidance AvoidBoxes(const std::vector<GroundBox>& boxes, const glm::vec3& here, const glm::vec3& forward,
                     float halfWidth, float range = 7.0f);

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

  gameplay::BotHands hands_;
  int routeIndex_ = 0;
  // The level's obstacles and hit button, found once per level.
  std::vector<hr::Ref<hr::GameObject>> hurdles_;
  std::vector<gameplay::GroundBox> boxes_;
  hr::Ref<hr::GameObject> hitButton_;
  hr::Ref<GamePlayHandler> level_;
};
