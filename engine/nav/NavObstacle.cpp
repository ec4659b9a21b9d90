/*
 * Presents a scaled, rotated box to the crowd as a row of upright circles. Enabling joins the
 * navigation system and disabling or destroying leaves it; the system calls Footprint when adding
 * the obstacle and before each crowd step.
 */
#include "engine/nav/NavObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavigationSystem.h"

namespace hr {

namespace {
float Extent(float v) { return std::isfinite(v) ? std::abs(v) : 0.0f; }
}  // namespace

NavObstacle::~NavObstacle() = default;

void NavObstacle::OnEnable() { World::Current().GetSystem<NavigationSystem>().Join(*this); }

void NavObstacle::OnDisable() {
  if (NavigationSystem* n = NavigationSystem::OfCurrentWorld()) n->Leave(*this);
}

// Leaving a second time after OnDisable does nothing, as no circles or list entry remain.
void NavObstacle::OnDestroy() {
  if (NavigationSystem* n = NavigationSystem::OfCurrentWorld()) n->Leave(*this);
}

NavObstacle::Circles NavObstacle::Footprint() const {
  Circles c;
  const Transform& t = transform();
  const Vec3 scale = glm::abs(t.lossyScale());
  const Vec3 box(Extent(size.x) * scale.x, Extent(size.y) * scale.y, Extent(size.z) * scale.z);
  const Vec3 mid = t.position() + t.rotation() * (center * t.lossyScale());
  // A count of 0 keeps the obstacle out of the crowd.
  if (!std::isfinite(mid.x) || !std::isfinite(mid.y) || !std::isfinite(mid.z)) return c;
  const bool alongZ = box.z >= box.x;
  Vec3 axis = t.rotation() * (alongZ ? Vec3(0, 0, 1) : Vec3(1, 0, 0));
  axis.y = 0.0f;
  const float axisLength = glm::length(axis);
  // A long side pointing straight up has no horizontal direction, so world z stands in.
  axis = axisLength > 1e-6f ? axis / axisLength : Vec3(0, 0, 1);
  const float length = std::max(box.x, box.z), width = std::min(box.x, box.z);
  // Circles a little closer together than the box is wide keep the row within about a tenth of the
  // width of the box's sides: three for a body twice as long as it is wide.
  const int count =
      width > 0.0f ? std::clamp(static_cast<int>(std::ceil(1.5f * length / width)), 1, kMaxCircles) : kMaxCircles;
  const float step = length / static_cast<float>(count);
  c.count = count;
  // Half the diagonal of one width by step slice, so the circles cover the box. For 2 by 4: three
  // circles, step 1.33, radius 1.2, centres at -1.33, 0 and 1.33.
  c.radius = std::sqrt(width * width + step * step) * 0.5f;
  c.height = std::max(box.y, 0.01f);
  const Vec3 foot = mid - Vec3(0.0f, box.y * 0.5f, 0.0f);
  for (int i = 0; i < count; ++i) c.at[i] = foot + axis * (step * (static_cast<float>(i) + 0.5f) - length * 0.5f);
  return c;
}

void NavObstacle::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("center", center);
  f.Add("size", size);
  f.AddComputed("isInCrowd", [this] { return Json(count_ > 0); });
}

}  // namespace hr
