// The casual bot: plays a level as a new player would, through the same axes and hit button as
// the expert autoplay, but with human limits fixed so that they cannot be tuned away. It acts on
// what it saw a quarter of a second ago, sees only what lies within 40 units and 120 degrees of
// the main camera's view (route markers and obstacles, once seen, stay remembered), steers with
// an error of up to 15 degrees drawn anew every half second, presses hit at most four times a
// second and lets go of the stick for 0.3 s after every hit it takes.
#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "gameplay/Autoplay.h"

class GamePlayHandler;

namespace gameplay {

/// The human limits, as numbers.
inline constexpr double kCasualReaction = 0.25;     // seconds behind what happens
inline constexpr float kCasualSightRange = 40.0f;   // units from the camera
inline constexpr float kCasualSightAngle = 120.0f;  // degrees, the whole cone
inline constexpr float kCasualSteerError = 15.0f;   // degrees either way
inline constexpr double kCasualErrorPeriod = 0.5;   // seconds between two error draws
inline constexpr double kCasualHitInterval = 0.25;  // seconds between two presses
inline constexpr double kCasualFlinch = 0.3;        // seconds without the stick after a hit taken

/// Whether a point is within the casual player's view of a camera at `eye` looking along
/// `forward` (both flattened onto the ground).
bool InCasualSight(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& point);

/// Turns the casual bot on with its own random source (it survives scene changes), or off.
void StartCasualBot(std::uint64_t seed);
void StopCasualBot();
bool CasualBotOn();

}  // namespace gameplay

class CasualBot : public hr::Component {
  HR_COMPONENT(CasualBot)

 public:
  void Seed(std::uint64_t seed) { rng_.seed(seed); }
  void Update() override;
  void OnDisable() override;
  void Fields(hr::FieldList& fields) override;

  /// What the player saw in one frame.
  struct View {
    double time = 0;
    bool playing = false;
    glm::vec3 self{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
    glm::vec3 camForward{0.0f, 0.0f, 1.0f};
    float health = 0;
    std::vector<glm::vec3> people;
    std::vector<glm::vec3> bulls;
    std::vector<std::pair<int, glm::vec3>> markers;            // route index, position
    std::vector<std::pair<int, gameplay::GroundBox>> hurdles;  // hurdle index, box
  };

 private:
  View Look() const;
  void DriveBull(const View& v);
  void RunOnFoot(const View& v);
  float SteerError();

  std::mt19937_64 rng_{1};
  std::deque<View> seen_;
  std::map<int, glm::vec3> markers_;
  std::map<int, gameplay::GroundBox> hurdles_;
  int routeIndex_ = 0;
  float error_ = 0;
  double errorDrawnAt_ = -1e9;
  double lastPress_ = -1e9;
  double flinchUntil_ = -1e9;
  float lastHealth_ = -1;
  gameplay::BotHands hands_;
  hr::Ref<hr::GameObject> hitButton_;
  hr::Ref<GamePlayHandler> level_;
};
