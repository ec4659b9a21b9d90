#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hr {

namespace {

// Every camera alive, in any world: main() is asked several times a frame, and going through
// every object of the scene for it cost more than the rest of a frame in play.
std::vector<Camera*>& AllCameras() {
  static std::vector<Camera*> all;
  return all;
}

// Where the camera stands in the scene's creation order: its object, then its place among the
// object's cameras.
bool Before(const Camera& a, const Camera& b) {
  const GameObject& ga = a.gameObject();
  const GameObject& gb = b.gameObject();
  if (&ga != &gb) return ga.GetInstanceID() < gb.GetInstanceID();
  for (const Camera* c : ga.GetComponents<Camera>()) {
    if (c == &a) return true;
    if (c == &b) return false;
  }
  return false;
}

}  // namespace

Camera::Camera() { AllCameras().push_back(this); }

Camera::~Camera() { std::erase(AllCameras(), this); }

Camera* Camera::main() {
  World& world = World::Current();
  const Scene* active = &world.activeScene();
  const Scene* persistent = &world.persistentScene();
  // The cameras the scene would list, in its order.
  std::vector<Camera*> live;
  for (Camera* c : AllCameras()) {
    if (!c->isActiveAndEnabled()) continue;  // also: not yet on an object
    const GameObject& g = c->gameObject();
    if (!g.IsDestroying() && (g.scene() == active || g.scene() == persistent)) live.push_back(c);
  }
  std::sort(live.begin(), live.end(), [](const Camera* a, const Camera* b) { return Before(*a, *b); });
  Camera* best = nullptr;
  for (Camera* c : live) {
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
