// Cuts triangles along the faces of a box, for drawing what lies inside it with a cheaper
// program than what lies outside. Each face is cut as a whole plane and an edge is cut the same
// way whichever triangle it belongs to, so that neighbours meet at the same points and no crack
// opens between them. Plain geometry: no GL.
#pragma once

#include <array>
#include <functional>
#include <span>

#include <glm/glm.hpp>

namespace hr::render {

/// An axis-aligned box in world units. [lo <= hi on every axis]
struct SplitBox {
  glm::vec3 lo{0.0f}, hi{0.0f};
};

/// A corner of a face being cut: where it is and what is carried along the cut with it.
struct SplitCorner {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};  ///< unit or zero (unlit); a cut keeps it so
  glm::vec4 colour{1.0f};
};

/// True when some face plane of `box` passes between the corners of a, b, c: the triangle
/// must be cut. Otherwise it lies wholly inside or wholly outside.
bool CrossesBox(const SplitBox& box, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
/// True when `p` lies inside the box (its faces included).
bool InsideBox(const SplitBox& box, const glm::vec3& p);

/// Called with each convex piece of a cut triangle, its corners in the triangle's winding, and
/// whether the piece lies inside the box.
using SplitPiece = std::function<void(std::span<const SplitCorner> corners, bool inside)>;
/// Cuts the triangle along every face plane of `box` it crosses into convex pieces (27 at most).
void SplitByBox(const std::array<SplitCorner, 3>& triangle, const SplitBox& box, const SplitPiece& piece);

}  // namespace hr::render
