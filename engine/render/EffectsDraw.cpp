#include "engine/render/EffectsDraw.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/fx/Effects.h"
#include "engine/draw/MeshData.h"
#include "engine/ui/RectTransform.h"

namespace hr::render {

void CollectEffects(World& world, SceneFrame& frame) {
  const fx::Effects* effects = world.FindSystem<fx::Effects>();
  if (effects == nullptr) return;
  for (const fx::Particle& p : effects->particles()) {
    const float size = std::max(p.size(), 0.0f);
    if (!(size > 0)) continue;
    DrawItem item;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), p.position);
    if (p.shape == fx::ParticleShape::Puff) {
      item.mesh = static_cast<MeshId>(MeshKind::Sphere);
      // Dust is lit from the sky alone, so puffs read as soft rather than as balls.
      item.shading = Shading::Unlit;
      model = glm::scale(model, glm::vec3(size, size * 0.7f, size));
    } else {
      item.mesh = static_cast<MeshId>(MeshKind::Box);
      // Bright and quick: unlit, and too small and short-lived to want a shadow.
      item.shading = Shading::Unlit;
      // Tumbling flat bits, each about an axis of its own.
      const glm::vec3 axis = glm::normalize(glm::vec3(1.0f, p.spin, 0.5f));
      model = glm::rotate(model, p.age * p.spin * 6.2831853f, axis);
      model = glm::scale(model, glm::vec3(size, size * 0.35f, size));
    }
    item.model = model;
    item.colour = {p.colour.r, p.colour.g, p.colour.b, std::clamp(p.alpha(), 0.0f, 1.0f)};
    frame.items.push_back(item);
  }
}

void AddFlyingCoins(World& world, const glm::mat4& viewProjection, UiDrawList& list) {
  const fx::Effects* effects = world.FindSystem<fx::Effects>();
  if (effects == nullptr || effects->coins().empty()) return;
  std::vector<std::variant<UiBox, UiLabel>> added;
  for (const fx::FlyingCoin& coin : effects->coins()) {
    if (coin.age < 0) continue;  // still waiting its turn
    const glm::vec4 clip = viewProjection * glm::vec4(coin.from, 1.0f);
    // From behind the camera a coin rises from the bottom of the screen instead.
    // Layout units, as the counter's rect and the rest of the draw list are.
    const glm::vec2 screen = UiScreen::LayoutSize();
    glm::vec2 start(coin.to.x, screen.y);
    if (clip.w > 1e-4f) {
      start = {(clip.x / clip.w * 0.5f + 0.5f) * screen.x, (0.5f - clip.y / clip.w * 0.5f) * screen.y};
      start = glm::clamp(start, glm::vec2(0.0f), screen);
    }
    const glm::vec2 at = fx::CoinScreenPoint(coin, start);
    // Turning as it flies: its width swings, its height stays.
    const float radius = 26.0f - 8.0f * coin.progress();
    const float turn = std::fabs(std::cos(coin.age * 9.0f));
    const glm::vec2 half(radius * (0.35f + 0.65f * turn), radius);
    UiBox disc;
    disc.min = at - half;
    disc.max = at + half;
    disc.colour = {1.0f, 0.84f, 0.25f, 1.0f};
    disc.colourBottom = {0.92f, 0.62f, 0.1f, 1.0f};
    disc.radius = radius;
    disc.outline = 3.0f;
    disc.outlineColour = {0.7f, 0.45f, 0.05f, 1.0f};
    added.emplace_back(disc);
  }
  list.commands.insert(list.commands.begin(), added.begin(), added.end());
}

}  // namespace hr::render
