#include "scenes/GamePlayLooks.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldBar.h"
#include "gameplay/CrowdController.h"

#include <algorithm>
#include <cmath>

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
constexpr glm::vec4 kBarHealthy{0.25f, 0.85f, 0.3f, 1.0f};
constexpr glm::vec4 kBarLow{0.95f, 0.15f, 0.1f, 1.0f};
// At or under this much health the bar turns red, as the person's own bar image does.
constexpr float kLowHealth = 20.0f;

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

namespace {
constexpr glm::vec4 kIvory{0.95f, 0.92f, 0.85f, 1.0f};
constexpr glm::vec4 kDarkHorn{0.35f, 0.3f, 0.25f, 1.0f};
constexpr BullLook kPlayerBulls[kPlayerBullLooks] = {
    // A compact all-rounder with short, upright horns.
    {"CLASSIC", {0.42f, 0.26f, 0.17f, 1.0f}, {0, 0, 0, 0}, kIvory, 0.45f, 0.15f, 50.0f, 2.1f, 1.0f, 0.65f},
    // Long and lean, long horns swept out.
    {"BROWN", {0.62f, 0.36f, 0.14f, 1.0f}, {0, 0, 0, 0}, kIvory, 0.75f, 0.14f, 70.0f, 2.5f, 0.9f, 0.6f},
    // Heavy and tall, thick dark horns.
    {"BLACK & WHITE", {0.12f, 0.12f, 0.13f, 1.0f}, {0.95f, 0.95f, 0.92f, 1.0f}, kDarkHorn, 0.6f, 0.24f, 40.0f, 2.3f,
     1.2f, 0.8f},
    // The biggest head, wide spreading horns.
    {"BROWN & WHITE", {0.58f, 0.33f, 0.16f, 1.0f}, {0.96f, 0.93f, 0.86f, 1.0f}, kIvory, 0.9f, 0.2f, 80.0f, 2.3f, 1.1f,
     0.85f},
};
constexpr BullLook kEnemyBull{"ENEMY", {0.35f, 0.08f, 0.06f, 1.0f}, {0, 0, 0, 0}, kDarkHorn, 0.55f, 0.18f, 55.0f, 2.2f, 1.0f,
                              0.7f};
}  // namespace

const BullLook& PlayerBullLook(std::size_t index) { return kPlayerBulls[std::min(index, kPlayerBullLooks - 1)]; }
const BullLook& EnemyBullLook() { return kEnemyBull; }

void Bull(GameObject& bull, const BullLook& look) {
  const glm::vec4 colour = look.body;
  const float len = look.bodyLength;
  const float height = look.bodyHeight;
  const float legLength = 0.4f;
  const float bodyY = legLength + height / 2 - 0.05f;
  Shape(bull, MeshKind::Box, colour, {0.0f, bodyY, 0.0f}, {1.1f, height, len});
  if (look.patch.a > 0) {
    // Patches sit just proud of the flanks and back.
    Shape(bull, MeshKind::Box, look.patch, {0.0f, bodyY + 0.1f, -len * 0.15f}, {1.14f, height * 0.6f, len * 0.35f});
    Shape(bull, MeshKind::Box, look.patch, {0.0f, bodyY - 0.15f, len * 0.25f}, {1.13f, height * 0.45f, len * 0.2f});
  }
  const float head = look.headSize;
  const float headZ = len / 2 + head * 0.3f;
  const float headY = bodyY + height * 0.2f;
  Shape(bull, MeshKind::Box, colour * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f), {0.0f, headY, headZ}, {head * 1.1f, head, head});
  // A pale muzzle makes the head read as a head at a distance.
  Shape(bull, MeshKind::Box, {0.8f, 0.62f, 0.55f, 1.0f}, {0.0f, headY - head * 0.2f, headZ + head * 0.5f},
        {head * 0.8f, head * 0.45f, 0.12f});
  const float hornY = headY + head * 0.5f + look.hornLength * 0.3f;
  for (float side : {-1.0f, 1.0f})
    Shape(bull, MeshKind::Cone, look.horn, {side * (head * 0.55f + look.hornLength * 0.3f), hornY, headZ},
          {look.hornThickness, look.hornLength, look.hornThickness}, {0.0f, 0.0f, -side * look.hornTilt});
  // Tail.
  Shape(bull, MeshKind::Box, colour * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f), {0.0f, bodyY, -len / 2 - 0.05f},
        {0.1f, height * 0.8f, 0.1f}, {-15.0f, 0.0f, 0.0f});
  for (float x : {-0.4f, 0.4f})
    for (float z : {-len * 0.36f, len * 0.36f}) {
      auto& leg = Shape(bull, MeshKind::Box, colour * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f), {x, legLength / 2, z},
                        {0.22f, legLength, 0.22f});
      // Diagonal pairs step together, as a trotting animal's do.
      leg.part = render::PartRole::Leg;
      leg.swing = (x < 0) == (z < 0) ? 0.0f : 0.5f;
    }
}

void Runner(GameObject& runner) {
  Shape(runner, MeshKind::Capsule, {0.15f, 0.3f, 0.75f, 1.0f}, {0.0f, 0.8f, 0.0f}, {0.7f, 0.8f, 0.7f});
  Shape(runner, MeshKind::Sphere, kSkin, {0.0f, 1.75f, 0.0f}, glm::vec3(0.4f));
}

void PersonBar::LateUpdate() {
  WorldBar* b = bar.get();
  if (b == nullptr) return;
  const CrowdController* c = crowd.get();
  // Not yet in play (health is set when the person starts) or dead: no bar.
  const bool shown = c != nullptr && c->isActiveAndEnabled() && !c->isdead;
  if (b->enabled() != shown) b->SetEnabled(shown);
  if (!shown) return;
  const float share = c->MaxHealth > 0.0f ? c->currentHealth / c->MaxHealth : 0.0f;
  b->fill = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 0.0f;
  b->color = c->currentHealth <= kLowHealth ? kBarLow : kBarHealthy;
}

PersonBar& AddPersonBar(GameObject& person, CrowdController& crowd) {
  auto& bar = person.AddComponent<WorldBar>();
  bar.offset = {0.0f, 2.35f, 0.0f};
  bar.size = {70.0f, 9.0f};
  bar.SetEnabled(false);
  auto& driver = person.AddComponent<PersonBar>();
  driver.crowd = &crowd;
  driver.bar = &bar;
  return driver;
}

}  // namespace hr::game::looks
