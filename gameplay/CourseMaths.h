// Geometry of a course: where a person stands along the marker route (ground plane x, z), and
// how a camera sees it (a view by position, yaw and pitch, as the engine's cameras take them).
// Plain functions over glm vectors, so they can be tested without a scene.
#pragma once
#include <cstddef>
#include <span>

#include <glm/glm.hpp>

namespace gameplay {

/// The index of the first route marker still ahead of a point: the point is placed on the route
/// where the route passes closest to it, and every marker up to there lies behind. 0 for an
/// empty route or a point before the first marker; the last marker for a point past it.
std::size_t NextMarkerAhead(std::span<const glm::vec2> route, glm::vec2 point);

/// A camera without roll. Angles in degrees; pitch > 0 looks down.
struct View {
  glm::vec3 position{0.0f};
  float yaw = 0;
  float pitch = 0;
  /// Vertical field of view. [degrees, 1..179]
  float fov = 60;
};

/// Where a point shows: (0, 0) bottom left to (1, 1) top right of a picture of the given aspect
/// (width / height); z is its distance in front of the camera (<= 0: behind it).
glm::vec3 ViewportPoint(const View& view, float aspect, glm::vec3 point);
/// The view turned by degrees about the vertical axis through pivot.
View TurnedAbout(const View& view, glm::vec3 pivot, float degrees);

/// An intro camera that frames every point: it looks along yaw, pitched down, at the middle of
/// their bounds from as near as lets all of them show inside the margin (a share of the picture
/// on each side) at both aspects, also when turned up to sweep degrees either way about that
/// middle. The middle is returned in pivot.
View FrameIntro(std::span<const glm::vec3> points, float yaw, float pitch, float fov, float sweep, float margin,
                glm::vec3& pivot);
/// The aspects an intro must suit: the widest and the narrowest window the game expects.
inline constexpr float kWideAspect = 16.0f / 9.0f;
inline constexpr float kNarrowAspect = 4.0f / 3.0f;

}  // namespace gameplay
