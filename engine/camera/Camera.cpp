#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hr {

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (best == nullptr || c->depth > best->depth) best = c;
  }
  return best;
}

float Camera::effectiveFieldOfView() const {
  return std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
}

glm::mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // The world is left-handed (x right, y up, z forward) and GL cameras look along -z: flip z,
  // which keeps x to the right on screen (and turns front faces clockwise for GL).
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()) *
                          glm::scale(glm::mat4(1.0f), Vec3(1, 1, -1));
  return glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
  const float a = std::isfinite(aspect) && aspect > 0 ? aspect : 16.0f / 9.0f;
  const float n = std::isfinite(nearClipPlane) && nearClipPlane > 0 ? nearClipPlane : 0.3f;
  const float f = std::isfinite(farClipPlane) && farClipPlane > n ? farClipPlane : n + 1000.0f;
  return glm::perspective(glm::radians(effectiveFieldOfView()), a, n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
  const glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix(aspect) * view;
  if (clip.w == 0.0f) return Vec3(0.5f, 0.5f, 0.0f);
  return Vec3(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, -view.z);
}

void Camera::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("fieldOfView", fieldOfView);
  f.Add("nearClipPlane", nearClipPlane);
  f.Add("farClipPlane", farClipPlane);
  f.Add("depth", depth);
  f.Add("backgroundColor", backgroundColor);
}

}  // namespace hr
