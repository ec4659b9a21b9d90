#include "scenes/GamePlayLooks.h"

#include "engine/core/GameObject.h"
#include "engine/draw/MeshRenderer.h"
#include "engine/draw/WorldBar.h"
#include "gameplay/CrowdController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

constexpr glm::vec4 kBarHealthy{0.25f, 0.85f, 0.3f, 1.0f};
constexpr glm::vec4 kBarLow{0.95f, 0.15f, 0.1f, 1.0f};
// At or under this much health the bar turns red, as the person's own bar image does.
constexpr float kLowHealth = 20.0f;

}  // namespace

namespace {
using Prop = Scenery::Prop;
constexpr Scenery kSceneryTable[kSceneries] = {
    {"farm",
     {0.45f, 0.62f, 0.3f, 1},
     {0.74f, 0.62f, 0.44f, 1},
     {0.93f, 0.91f, 0.86f, 1},
     {0.36f, 0.56f, 0.26f, 1},
     Prop::Trees,
     {0.25f, 0.55f, 0.2f, 1},
     {0.45f, 0.3f, 0.18f, 1}},
    {"village",
     {0.6f, 0.56f, 0.5f, 1},
     {0.78f, 0.73f, 0.64f, 1},
     {0.78f, 0.45f, 0.32f, 1},
     {0.5f, 0.6f, 0.34f, 1},
     Prop::Huts,
     {0.93f, 0.88f, 0.76f, 1},
     {0.72f, 0.22f, 0.15f, 1}},
    {"desert",
     {0.76f, 0.62f, 0.4f, 1},
     {0.84f, 0.72f, 0.52f, 1},
     {0.8f, 0.56f, 0.36f, 1},
     {0.8f, 0.68f, 0.46f, 1},
     Prop::Cacti,
     {0.3f, 0.58f, 0.3f, 1},
     {0.95f, 0.75f, 0.3f, 1}},
    {"mountain",
     {0.7f, 0.75f, 0.8f, 1},
     {0.56f, 0.52f, 0.48f, 1},
     {0.5f, 0.52f, 0.56f, 1},
     {0.78f, 0.82f, 0.86f, 1},
     Prop::Pines,
     {0.12f, 0.38f, 0.25f, 1},
     {0.38f, 0.26f, 0.16f, 1}},
    {"arena",
     {0.72f, 0.44f, 0.3f, 1},
     {0.84f, 0.6f, 0.42f, 1},
     {0.8f, 0.16f, 0.12f, 1},
     {0.42f, 0.5f, 0.3f, 1},
     Prop::Bales,
     {0.92f, 0.78f, 0.35f, 1},
     {0.95f, 0.95f, 0.9f, 1}},
};

// A small fixed scatter, so that a level looks the same every time it is played.
float Scatter(std::uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  return static_cast<float>(n & 0xffffu) / 65535.0f;
}

void AddProp(GameObject& g, const Scenery& s, glm::vec3 at, float size) {
  switch (s.prop) {
    case Prop::Trees:
      Shape(g, MeshKind::Cylinder, s.propTrim, at + glm::vec3(0, 1.2f * size, 0),
            {0.5f * size, 2.4f * size, 0.5f * size});
      Shape(g, MeshKind::Sphere, s.propMain, at + glm::vec3(0, 3.2f * size, 0), glm::vec3(2.6f * size));
      break;
    case Prop::Huts:
      Shape(g, MeshKind::Box, s.propMain, at + glm::vec3(0, 1.5f * size, 0), {3.5f * size, 3.0f * size, 3.5f * size});
      Shape(g, MeshKind::Cone, s.propTrim, at + glm::vec3(0, 4.0f * size, 0), {4.6f * size, 2.0f * size, 4.6f * size});
      break;
    case Prop::Cacti:
      Shape(g, MeshKind::Capsule, s.propMain, at + glm::vec3(0, 1.6f * size, 0),
            {0.7f * size, 3.2f * size, 0.7f * size});
      Shape(g, MeshKind::Capsule, s.propMain, at + glm::vec3(0.6f * size, 2.0f * size, 0),
            {0.45f * size, 1.4f * size, 0.45f * size});
      break;
    case Prop::Pines:
      Shape(g, MeshKind::Cylinder, s.propTrim, at + glm::vec3(0, 0.8f * size, 0),
            {0.45f * size, 1.6f * size, 0.45f * size});
      Shape(g, MeshKind::Cone, s.propMain, at + glm::vec3(0, 3.4f * size, 0), {2.4f * size, 4.4f * size, 2.4f * size});
      break;
    case Prop::Bales:
      Shape(g, MeshKind::Cylinder, s.propMain, at + glm::vec3(0, 0.8f * size, 0),
            {1.6f * size, 1.6f * size, 1.6f * size}, {0.0f, 0.0f, 90.0f});
      // A pennant pole by every bale, in the arena's colours.
      Shape(g, MeshKind::Cylinder, s.propTrim, at + glm::vec3(1.6f * size, 2.5f, 0), {0.12f, 5.0f, 0.12f});
      Shape(g, MeshKind::Box, s.wall, at + glm::vec3(1.6f * size + 0.6f, 4.5f, 0), {1.2f, 0.7f, 0.05f});
      break;
  }
}
}  // namespace

const Scenery& SceneryFor(int mode, int level) {
  if (mode < 0 || level < 0) return kSceneryTable[0];
  // Survival starts two sceneries along so that its first course is not Attack's.
  const auto i = (static_cast<std::size_t>(level) + 2u * static_cast<std::size_t>(mode % 2)) % kSceneries;
  return kSceneryTable[i];
}

const Scenery* MixedSceneryFor(int mode, int level) {
  if (mode < 0 || level < static_cast<int>(kSceneries)) return nullptr;
  return &SceneryFor(mode, level + 2);
}

void Ground(GameObject& ground, glm::vec3 size, const Scenery& scenery) {
  // The top is laid as strips edge to edge at one height (ground, edge line, road, edge line,
  // ground) rather than layers over each other: layers fight for depth far off, and a layer's
  // sides show as a dotted seam along its edges. Widths are in halves and quarters so that the
  // strips' shared edges come out exactly equal.
  constexpr float kRoadHalf = 6.0f;
  constexpr float kLine = 0.5f;
  const float half = size.x / 2;
  const float top = size.y / 2;
  const glm::vec4 line = scenery.road * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
  struct Strip {
    float from, to;
    glm::vec4 colour;
  };
  const float roadHalf = std::min(kRoadHalf, half);
  const float lineOut = std::min(kRoadHalf + kLine, half);
  const Strip strips[] = {{-half, -lineOut, scenery.ground},
                          {-lineOut, -roadHalf, line},
                          {-roadHalf, roadHalf, scenery.road},
                          {roadHalf, lineOut, line},
                          {lineOut, half, scenery.ground}};
  for (const Strip& s : strips) {
    if (!(s.to > s.from)) continue;
    // The plane primitive is 10 units square.
    Shape(ground, MeshKind::Plane, s.colour, {(s.from + s.to) / 2, top, 0.0f},
          {(s.to - s.from) / 10, 1.0f, size.z / 10});
  }
}

void Wall(GameObject& wall, glm::vec3 size, const Scenery& scenery) {
  Shape(wall, MeshKind::Box, scenery.wall, glm::vec3(0.0f), size);
  // A darker cap reads as the wall's top from the chase camera.
  Shape(wall, MeshKind::Box, scenery.wall * glm::vec4(0.7f, 0.7f, 0.7f, 1.0f), {0.0f, size.y / 2, 0.0f},
        {size.x + 0.1f, 0.2f, size.z + 0.1f});
}

void Surroundings(GameObject& root, glm::vec2 min, glm::vec2 max, const Scenery& scenery, const Scenery* mixed) {
  GameObject& land = GameObject::Create("Surroundings", &root);
  const glm::vec2 mid = (min + max) * 0.5f;
  const glm::vec2 size = max - min;
  constexpr float kMargin = 60.0f;
  Shape(land, MeshKind::Box, scenery.outside, {mid.x, -0.55f, mid.y},
        {size.x + 2 * kMargin, 1.0f, size.y + 2 * kMargin});
  // A row of props down each long side, a few units clear of the walls, one every 12 to 18 units.
  std::uint32_t n = 0;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side < 0 ? min.x - 5.0f : max.x + 5.0f;
    for (float z = min.y + 4.0f; z < max.y; ++n) {
      const float jitter = Scatter(n * 3u + 1u);
      const float out = Scatter(n * 3u + 2u) * 12.0f;
      const Scenery& props = mixed != nullptr && n % 2 == 1 ? *mixed : scenery;
      AddProp(land, props, {x + side * out, 0.0f, z}, 0.8f + 0.5f * Scatter(n * 3u + 3u));
      z += 12.0f + 6.0f * jitter;
    }
  }
}

void Hurdle(GameObject& hurdle, glm::vec3 size) {
  Shape(hurdle, MeshKind::Box, {0.5f, 0.32f, 0.15f, 1.0f}, glm::vec3(0.0f), size);
}

void Waypoint(GameObject& waypoint) {
  Shape(waypoint, MeshKind::Cylinder, {1.0f, 0.85f, 0.2f, 0.6f}, {0.0f, 0.02f, 0.0f}, {0.8f, 0.01f, 0.8f}).unlit = true;
}

GameObject& Finish(GameObject& finish, GameObject& blocker, float width) {
  const glm::vec4 post{0.92f, 0.92f, 0.92f, 1.0f};
  const glm::vec4 dark{0.08f, 0.08f, 0.08f, 1.0f};
  const glm::vec4 light{0.97f, 0.97f, 0.97f, 1.0f};
  for (float x : {-width / 2, width / 2}) {
    Shape(finish, MeshKind::Cylinder, post, {x, 2.6f, 0.0f}, {0.45f, 5.2f, 0.45f});
    // Flags on top of the posts: seen from far down the course.
    Shape(finish, MeshKind::Box, {0.95f, 0.75f, 0.1f, 1.0f}, {x + (x < 0 ? 0.7f : -0.7f), 5.7f, 0.0f},
          {1.4f, 0.8f, 0.05f});
    Shape(finish, MeshKind::Cylinder, post, {x, 5.9f, 0.0f}, {0.1f, 1.4f, 0.1f});
  }
  // A chequered banner over the road, on a child of its own so that it can bounce, and a
  // chequered line across the road.
  GameObject& banner = GameObject::Create("Banner", &finish);
  constexpr float kBannerY = 4.3f;
  banner.transform().localPosition = {0.0f, kBannerY, 0.0f};
  constexpr int kBannerSquares = 12;
  const float square = width / kBannerSquares;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < kBannerSquares; ++i) {
      const float x = -width / 2 + square * (static_cast<float>(i) + 0.5f);
      Shape(banner, MeshKind::Box, (i + row) % 2 == 0 ? dark : light,
            {x, 4.55f - kBannerY - 0.5f * static_cast<float>(row), 0.0f}, {square, 0.5f, 0.2f});
      Shape(finish, MeshKind::Box, (i + row) % 2 == 0 ? dark : light,
            {x, 0.02f, -0.5f + square / 2 + square * static_cast<float>(row)}, {square, 0.02f, square})
          .unlit = true;
    }
  Shape(blocker, MeshKind::Box, {0.9f, 0.2f, 0.1f, 0.45f}, glm::vec3(0.0f), {width, 2.0f, 0.3f});
  return banner;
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
