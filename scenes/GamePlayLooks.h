// How the gameplay scene's objects look: the flat-coloured shapes that the renderer draws for
// the ground, walls, obstacles, route, finish, people, bulls and the runner. Looks only: no
// behaviour, no colliders.
#pragma once
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/draw/WorldBar.h"
#include "gameplay/CrowdController.h"

namespace hr {
class GameObject;
}

namespace hr::game::looks {

/// What tells one course from another: ground, road and wall colours and the props round it.
struct Scenery {
  enum class Prop { Trees, Huts, Cacti, Pines, Bales };
  const char* name;
  glm::vec4 ground;
  glm::vec4 road;
  glm::vec4 wall;
  /// The land beyond the walls.
  glm::vec4 outside;
  Prop prop;
  glm::vec4 propMain;
  glm::vec4 propTrim;
};
inline constexpr std::size_t kSceneries = 5;
/// The scenery of a level; neighbouring levels of a mode, and the same level of the two modes, differ.
/// Negative or unknown values get the first.
const Scenery& SceneryFor(int mode, int level);
/// The later levels of a mode mix in the props of another scenery, so that they do not repeat the
/// first five; null for the first five.
const Scenery* MixedSceneryFor(int mode, int level);

void Ground(GameObject& ground, glm::vec3 size, const Scenery& scenery);
void Wall(GameObject& wall, glm::vec3 size, const Scenery& scenery);
/// Props and land beyond the walls of the ground rectangle [min, max] on x and z: looks only,
/// out of every body's reach.
void Surroundings(GameObject& root, glm::vec2 min, glm::vec2 max, const Scenery& scenery,
                  const Scenery* mixed = nullptr);
void Hurdle(GameObject& hurdle, glm::vec3 size);
void Waypoint(GameObject& waypoint);
/// The finish gate, `width` units wide, and its blocker; returns the banner's object.
GameObject& Finish(GameObject& finish, GameObject& blocker, float width);
/// A person of the crowd: one of kPersonLooks builds, outfits and hats by index (past the last
/// they come round again in other colours). Fits the crowd's capsule (radius 0.4, height 1.8).
inline constexpr std::size_t kPersonLooks = 8;
void Person(GameObject& person, std::size_t index);
/// What sets one bull apart from another: coat, horns and build. Shared by the level's figures
/// and the selection screen's previews so that the bull chosen is the bull played. Every build
/// fits the bulls' body box (1.2 wide, 1.4 high, 2.4 long).
struct BullLook {
  const char* label;
  glm::vec4 body;
  /// Alpha 0: no patches.
  glm::vec4 patch;
  glm::vec4 horn;
  /// Horn length and thickness in units; tilt in degrees from upright (outwards).
  float hornLength;
  float hornThickness;
  float hornTilt;
  /// Body length and height, head size, in units.
  float bodyLength;
  float bodyHeight;
  float headSize;
  /// How far the horns' outer half curls back up (degrees) and how far they sweep forward.
  float hornCurl = 40.0f;
  float hornSweep = 10.0f;
  /// Size of the shoulder hump and length of the legs, 1 for the usual.
  float hump = 1.0f;
  float legLength = 1.0f;
  /// Body width in units.
  float bodyWidth = 0.84f;
  glm::vec4 eye{0.06f, 0.04f, 0.03f, 1.0f};
  /// Eyes that glow (drawn without light), for the enemies.
  bool glowingEyes = false;
};

inline constexpr std::size_t kPlayerBullLooks = 4;
/// The player bull's look by index; an index past the last gets the last.
const BullLook& PlayerBullLook(std::size_t index);
/// The enemy bulls of Survival.
const BullLook& EnemyBullLook();

/// A bull figure in this look.
void Bull(GameObject& bull, const BullLook& look);
/// The on-foot hero of Survival: the people's rig, dressed to stand out from the crowd.
void Runner(GameObject& runner);

/// Keeps a person's bar over the head in step with the person's health: drawn while the person is
/// in play, red when nearly dead, gone once dead.
class PersonBar final : public Component {
  HR_COMPONENT(PersonBar)

 public:
  Ref<CrowdController> crowd;
  Ref<WorldBar> bar;

  void LateUpdate() override;
};

/// Adds a person's bar and the component that drives it.
PersonBar& AddPersonBar(GameObject& person, CrowdController& crowd);

}  // namespace hr::game::looks
