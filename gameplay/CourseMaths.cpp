#include "gameplay/CourseMaths.h"

#include <algorithm>
#include <limits>

namespace gameplay {

std::size_t NextMarkerAhead(std::span<const glm::vec2> route, glm::vec2 point) {
  if (route.size() < 2) return 0;
  // Distance along the route of the closest point on it.
  float best = std::numeric_limits<float>::max();
  float along = 0.0f;
  float start = 0.0f;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    const glm::vec2 a = route[i];
    const glm::vec2 ab = route[i + 1] - a;
    const float length = glm::length(ab);
    const float t = length > 0.0f ? std::clamp(glm::dot(point - a, ab) / (length * length), 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(a + ab * t - point);
    if (d < best) {
      best = d;
      along = start + t * length;
    }
    start += length;
  }
  // Standing level with a marker counts as past it; the reach check walks on from there anyway.
  constexpr float kEpsilon = 1e-3f;
  if (along <= kEpsilon) return 0;
  float at = 0.0f;
  for (std::size_t i = 1; i < route.size(); ++i) {
    at += glm::length(route[i] - route[i - 1]);
    if (at > along + kEpsilon) return i;
  }
  return route.size() - 1;
}

}  // namespace gameplay
