#include "engine/draw/UiCover.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace hr::render {

std::vector<glm::vec4> OpaqueCovers(const UiDrawList& list, glm::ivec2 viewport, float margin, float minSide) {
  std::vector<glm::vec4> covers;
  if (viewport.x < 1 || viewport.y < 1) return covers;
  // Placed as the interface draws them: stretched over the viewport, with corners, soft edges
  // and borders scaled by the smaller axis.
  const glm::vec2 reference = glm::max(list.reference, glm::vec2(1));
  const glm::vec2 scale = glm::vec2(viewport) / reference;
  const float unit = std::min(scale.x, scale.y);
  for (const auto& command : list.commands) {
    const auto* box = std::get_if<UiBox>(&command);
    if (box == nullptr) continue;
    const bool gradient = box->colourBottom.r >= 0;
    if (!(box->fill >= 1.0f) || !(box->colour.a >= 1.0f) || (gradient && !(box->colourBottom.a >= 1.0f))) continue;
    const glm::vec2 lo = glm::min(box->min, box->max) * scale;
    const glm::vec2 hi = glm::max(box->min, box->max) * scale;
    if (!std::isfinite(lo.x + lo.y + hi.x + hi.y)) continue;
    // The fill is at full strength inside half the soft edge (softness and a pixel) and inside
    // the border with its half-pixel blend; past the corner radius the rounding is behind too.
    const float soft = std::max(box->softness, 0.0f) * unit + 1.0f;
    const float border = std::max(box->outline, 0.0f) * unit + 0.5f;
    const float inset = std::max(box->radius, 0.0f) * unit + std::max(0.5f * soft, border) + std::max(margin, 0.0f);
    const glm::vec4 r(std::max(lo.x + inset, 0.0f), std::max(lo.y + inset, 0.0f),
                      std::min(hi.x - inset, static_cast<float>(viewport.x)),
                      std::min(hi.y - inset, static_cast<float>(viewport.y)));
    if (r.z - r.x >= minSide && r.w - r.y >= minSide) covers.push_back(r);
  }
  return covers;
}

}  // namespace hr::render
