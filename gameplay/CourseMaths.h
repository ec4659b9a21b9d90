// Geometry of a course on the ground plane (x, z): where a person stands along the marker route.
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

}  // namespace gameplay
