// How the gameplay scene's objects look: the flat-coloured shapes that the renderer draws for
// the ground, walls, obstacles, route, finish, people, bulls and the runner. Looks only: no
// behaviour, no colliders.
#pragma once
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/WorldBar.h"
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
void Person(GameObject& person, std::size_t index);
/// What sets one bull apart from another: coat, horns and build. Shared by the level's figures
/// and the selection screen's previews so that the bull chosen is the bull played.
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
};

inline constexpr std::size_t kPlayerBullLooks = 4;
/// The player bull's look by index; an index past the last gets the last.
const BullLook& PlayerBullLook(std::size_t index);
/// The enemy bulls of Survival.
const BullLook& EnemyBullLook();

/// A bull figure in this look.
void Bull(GameObject& bull, const BullLook& look);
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
