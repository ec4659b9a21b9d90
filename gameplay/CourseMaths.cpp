/*
 * Finds which marker of a route comes next for a point, and a camera position from which a whole
 * set of points shows. FrameIntro works by trial: it moves a view back along its line of sight,
 * swings it with TurnedAbout and projects the points with ViewportPoint until they all fit.
 * Nothing is kept between calls.
 */
#include "gameplay/CourseMaths.h"

#include <algorithm>
#include <cmath>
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
    // Two markers on one spot give a length of zero; t = 0 then avoids the division. The clamp
    // keeps the closest point on the segment itself.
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
  // With markers at x = 0, 10 and 20 and a point at (12, 3), along is 12: the marker at 10 is
  // passed over and index 2 returned.
  for (std::size_t i = 1; i < route.size(); ++i) {
    at += glm::length(route[i] - route[i - 1]);
    if (at > along + kEpsilon) return i;
  }
  return route.size() - 1;
}

glm::vec3 ViewportPoint(const View& v, float aspect, glm::vec3 point) {
  const float y = glm::radians(v.yaw);
  const float p = glm::radians(v.pitch);
  const glm::vec3 forward(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
  const glm::vec3 right(std::cos(y), 0.0f, -std::sin(y));
  const glm::vec3 up(std::sin(y) * std::sin(p), std::cos(p), std::cos(y) * std::sin(p));
  const glm::vec3 d = point - v.position;
  const float depth = glm::dot(d, forward);
  // A point level with or behind the eye has no projection and gets the picture's middle, so
  // callers must check z before using x and y.
  if (!(depth > 1e-6f)) return {0.5f, 0.5f, depth};
  const float t = std::tan(glm::radians(std::clamp(v.fov, 1.0f, 179.0f)) * 0.5f);
  const float a = aspect > 0.0f ? aspect : kWideAspect;
  return {0.5f + glm::dot(d, right) / depth / (t * a) * 0.5f, 0.5f + glm::dot(d, up) / depth / t * 0.5f, depth};
}

// Position and yaw turn by the same angle, so the pivot keeps its place in the picture; height and
// pitch stay.
View TurnedAbout(const View& view, glm::vec3 pivot, float degrees) {
  const float r = glm::radians(degrees);
  const glm::vec3 d = view.position - pivot;
  // A turn by yaw carries (0, 0, 1) to (sin, 0, cos), as the engine's rotations do.
  const glm::vec3 turned(d.x * std::cos(r) + d.z * std::sin(r), d.y, -d.x * std::sin(r) + d.z * std::cos(r));
  View out = view;
  out.position = pivot + turned;
  out.yaw = view.yaw + degrees;
  return out;
}

View FrameIntro(std::span<const glm::vec3> points, float yaw, float pitch, float fov, float sweep, float margin,
                glm::vec3& pivot) {
  glm::vec3 lo(std::numeric_limits<float>::max());
  glm::vec3 hi(std::numeric_limits<float>::lowest());
  for (const glm::vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  pivot = points.empty() ? glm::vec3(0.0f) : (lo + hi) * 0.5f;
  View view;
  view.yaw = yaw;
  view.pitch = pitch;
  view.fov = fov;
  const float y = glm::radians(yaw);
  const float p = glm::radians(pitch);
  const glm::vec3 forward(std::sin(y) * std::cos(p), -std::sin(p), std::cos(y) * std::cos(p));
  auto fits = [&](const View& v) {
    for (const float turn : {-sweep, -sweep * 0.5f, 0.0f, sweep * 0.5f, sweep}) {
      const View t = TurnedAbout(v, pivot, turn);
      for (const float aspect : {kWideAspect, kNarrowAspect})
        for (const glm::vec3& q : points) {
          const glm::vec3 s = ViewportPoint(t, aspect, q);
          // The depth test is needed besides the margins: a point behind the camera comes back as
          // the middle of the picture and would pass them.
          if (s.z <= 1.0f || s.x < margin || s.x > 1.0f - margin || s.y < margin || s.y > 1.0f - margin) return false;
        }
    }
    return true;
  };
  // Backs off in small steps until everything shows; a course too large for any sensible distance
  // gets the farthest one.
  float distance = 5.0f;
  // Growing by 4 percent from 5 units takes at most 153 tries to reach 2000. With no points the
  // first try fits.
  while (distance < 2000.0f) {
    view.position = pivot - forward * distance;
    if (fits(view)) break;
    distance *= 1.04f;
  }
  view.position = pivot - forward * std::min(distance, 2000.0f);
  return view;
}

}  // namespace gameplay
