#include "engine/render/BoxSplit.h"

#include <cassert>
#include <tuple>
#include <utility>

namespace hr::render {

namespace {

// A triangle cut by six planes has at most three corners more than it had per cut.
constexpr int kMaxCorners = 12;
constexpr int kMaxPieces = 27;

struct Polygon {
  std::array<SplitCorner, kMaxCorners> corners;
  int count = 0;
  void Add(const SplitCorner& c) {
    assert(count < kMaxCorners);
    corners[static_cast<std::size_t>(count++)] = c;
  }
};

// Where the plane meets the edge p-q, worked out from the same end whichever way round the edge
// is listed: the two triangles on either side of an edge get the very same point.
SplitCorner Cut(const SplitCorner& p, const SplitCorner& q, int axis, float value) {
  const bool swap =
      std::tie(q.position.x, q.position.y, q.position.z) < std::tie(p.position.x, p.position.y, p.position.z);
  const SplitCorner& a = swap ? q : p;
  const SplitCorner& b = swap ? p : q;
  const float t = (value - a.position[axis]) / (b.position[axis] - a.position[axis]);
  SplitCorner c;
  c.position = a.position + (b.position - a.position) * t;
  c.position[axis] = value;
  c.normal = a.normal + (b.normal - a.normal) * t;
  const float len = glm::length(c.normal);
  c.normal = len > 0 ? c.normal / len : glm::vec3(0.0f);
  c.colour = a.colour + (b.colour - a.colour) * t;
  return c;
}

// Splits `in` along the plane at `value` on `axis` into the parts below and at or above it.
void Split(const Polygon& in, int axis, float value, Polygon& below, Polygon& above) {
  below.count = above.count = 0;
  for (int i = 0; i < in.count; ++i) {
    const SplitCorner& cur = in.corners[static_cast<std::size_t>(i)];
    const SplitCorner& next = in.corners[static_cast<std::size_t>((i + 1) % in.count)];
    const bool curBelow = cur.position[axis] < value;
    (curBelow ? below : above).Add(cur);
    if (curBelow != (next.position[axis] < value)) {
      const SplitCorner at = Cut(cur, next, axis, value);
      below.Add(at);
      above.Add(at);
    }
  }
}

}  // namespace

bool CrossesBox(const SplitBox& box, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  for (int axis = 0; axis < 3; ++axis) {
    for (const float value : {box.lo[axis], box.hi[axis]}) {
      const bool below = a[axis] < value;
      if (below != (b[axis] < value) || below != (c[axis] < value)) return true;
    }
  }
  return false;
}

bool InsideBox(const SplitBox& box, const glm::vec3& p) {
  return glm::all(glm::greaterThanEqual(p, box.lo)) && glm::all(glm::lessThanEqual(p, box.hi));
}

void SplitByBox(const std::array<SplitCorner, 3>& triangle, const SplitBox& box, const SplitPiece& piece) {
  std::array<Polygon, kMaxPieces> first;
  std::array<Polygon, kMaxPieces> second;
  Polygon* pieces = first.data();
  Polygon* next = second.data();
  int count = 1;
  for (const SplitCorner& c : triangle) pieces[0].Add(c);
  // Every piece is cut by every plane it crosses, in the same order for all triangles.
  for (int axis = 0; axis < 3; ++axis) {
    for (const float value : {box.lo[axis], box.hi[axis]}) {
      int made = 0;
      for (int i = 0; i < count; ++i) {
        Polygon below, above;
        Split(pieces[i], axis, value, below, above);
        bool aboveHasArea = false;
        for (int k = 0; k < above.count; ++k)
          aboveHasArea |= above.corners[static_cast<std::size_t>(k)].position[axis] > value;
        // A corner lying on the plane leaves a sliver of no width on its far side; a face lying
        // in the plane has nothing below it and stays whole.
        if (!aboveHasArea && below.count > 0) above.count = 0;
        for (const Polygon* part : {&below, &above}) {
          if (part->count < 3 || made == kMaxPieces) continue;
          next[made++] = *part;
        }
      }
      std::swap(pieces, next);
      count = made;
    }
  }
  for (int i = 0; i < count; ++i) {
    const Polygon& p = pieces[static_cast<std::size_t>(i)];
    glm::vec3 centre(0.0f);
    for (int k = 0; k < p.count; ++k) centre += p.corners[static_cast<std::size_t>(k)].position;
    centre /= static_cast<float>(p.count);
    piece({p.corners.data(), static_cast<std::size_t>(p.count)}, InsideBox(box, centre));
  }
}

}  // namespace hr::render
