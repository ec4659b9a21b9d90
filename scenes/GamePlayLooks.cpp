#include "scenes/GamePlayLooks.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace hr::game::looks {

namespace {

using render::MeshKind;

MeshRenderer& Shape(GameObject& g, MeshKind kind, glm::vec4 colour, glm::vec3 offset, glm::vec3 size,
                    glm::vec3 euler = glm::vec3(0.0f)) {
  auto& r = g.AddComponent<MeshRenderer>(kind, colour);
  r.offset = offset;
  r.size = size;
  r.euler = euler;
  return r;
}

constexpr glm::vec4 kHorn{0.95f, 0.92f, 0.85f, 1.0f};
constexpr glm::vec4 kSkin{0.93f, 0.75f, 0.6f, 1.0f};

}  // namespace

void Ground(GameObject& ground, glm::vec3 size) {
  Shape(ground, MeshKind::Box, {0.55f, 0.5f, 0.4f, 1.0f}, glm::vec3(0.0f), size);
  // A paler road down the middle, where the route runs.
  Shape(ground, MeshKind::Box, {0.7f, 0.66f, 0.55f, 1.0f}, {0.0f, 0.005f, 0.0f}, {12.0f, size.y, size.z});
}

void Wall(GameObject& wall, glm::vec3 size) { Shape(wall, MeshKind::Box, {0.6f, 0.58f, 0.55f, 1.0f}, glm::vec3(0.0f), size); }

void Hurdle(GameObject& hurdle, glm::vec3 size) {
  Shape(hurdle, MeshKind::Box, {0.5f, 0.32f, 0.15f, 1.0f}, glm::vec3(0.0f), size);
}

void Waypoint(GameObject& waypoint) {
  Shape(waypoint, MeshKind::Cylinder, {1.0f, 0.85f, 0.2f, 0.6f}, {0.0f, 0.02f, 0.0f}, {0.8f, 0.01f, 0.8f}).unlit = true;
}

void Finish(GameObject& finish, GameObject& blocker, float width) {
  const glm::vec4 post{0.9f, 0.9f, 0.9f, 1.0f};
  Shape(finish, MeshKind::Box, post, {-width / 2, 2.0f, 0.0f}, {0.4f, 4.0f, 0.4f});
  Shape(finish, MeshKind::Box, post, {width / 2, 2.0f, 0.0f}, {0.4f, 4.0f, 0.4f});
  Shape(finish, MeshKind::Box, {0.85f, 0.1f, 0.1f, 1.0f}, {0.0f, 4.2f, 0.0f}, {width + 0.4f, 0.8f, 0.2f});
  Shape(finish, MeshKind::Box, {1.0f, 1.0f, 1.0f, 0.5f}, {0.0f, 0.02f, 0.0f}, {width, 0.02f, 1.0f}).unlit = true;
  Shape(blocker, MeshKind::Box, {0.9f, 0.2f, 0.1f, 0.45f}, glm::vec3(0.0f), {width, 2.0f, 0.3f});
}

void Person(GameObject& person, std::size_t index) {
  static constexpr glm::vec4 kShirts[] = {{0.85f, 0.2f, 0.2f, 1}, {0.2f, 0.45f, 0.85f, 1}, {0.95f, 0.8f, 0.2f, 1},
                                          {0.3f, 0.7f, 0.35f, 1}, {0.6f, 0.3f, 0.7f, 1},  {0.95f, 0.55f, 0.2f, 1}};
  const glm::vec4 shirt = kShirts[index % (sizeof(kShirts) / sizeof(kShirts[0]))];
  Shape(person, MeshKind::Capsule, shirt, {0.0f, 0.8f, 0.0f}, {0.7f, 0.8f, 0.7f});
  Shape(person, MeshKind::Sphere, kSkin, {0.0f, 1.75f, 0.0f}, glm::vec3(0.4f));
}

void Bull(GameObject& bull, glm::vec4 colour) {
  Shape(bull, MeshKind::Box, colour, {0.0f, 0.85f, 0.0f}, {1.1f, 1.0f, 2.2f});
  Shape(bull, MeshKind::Box, colour * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), {0.0f, 1.05f, 1.3f}, {0.7f, 0.6f, 0.6f});
  Shape(bull, MeshKind::Cone, kHorn, {-0.45f, 1.35f, 1.4f}, {0.16f, 0.5f, 0.16f}, {0.0f, 0.0f, 60.0f});
  Shape(bull, MeshKind::Cone, kHorn, {0.45f, 1.35f, 1.4f}, {0.16f, 0.5f, 0.16f}, {0.0f, 0.0f, -60.0f});
  for (float x : {-0.4f, 0.4f})
    for (float z : {-0.8f, 0.8f}) {
      auto& leg = Shape(bull, MeshKind::Box, colour * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f), {x, 0.2f, z}, {0.22f, 0.4f, 0.22f});
      // Diagonal pairs step together, as a trotting animal's do.
      leg.part = render::PartRole::Leg;
      leg.swing = (x < 0) == (z < 0) ? 0.0f : 0.5f;
    }
}

void Runner(GameObject& runner) {
  Shape(runner, MeshKind::Capsule, {0.15f, 0.3f, 0.75f, 1.0f}, {0.0f, 0.8f, 0.0f}, {0.7f, 0.8f, 0.7f});
  Shape(runner, MeshKind::Sphere, kSkin, {0.0f, 1.75f, 0.0f}, glm::vec3(0.4f));
}

}  // namespace hr::game::looks
