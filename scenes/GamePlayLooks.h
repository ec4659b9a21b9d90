// How the gameplay scene's objects look: the flat-coloured shapes that the renderer draws for
// the ground, walls, obstacles, route, finish, people, bulls and the runner. Looks only: no
// behaviour, no colliders.
#pragma once
#include <cstddef>

#include <glm/glm.hpp>

namespace hr {
class GameObject;
}

namespace hr::game::looks {

void Ground(GameObject& ground, glm::vec3 size);
void Wall(GameObject& wall, glm::vec3 size);
void Hurdle(GameObject& hurdle, glm::vec3 size);
void Waypoint(GameObject& waypoint);
/// The finish gate, `width` units wide, and its blocker.
void Finish(GameObject& finish, GameObject& blocker, float width);
void Person(GameObject& person, std::size_t index);
void Bull(GameObject& bull, glm::vec4 colour);
void Runner(GameObject& runner);

}  // namespace hr::game::looks
