// Camera: a view into the scene with a vertical field of view; the renderer draws through the
// scene's main camera. Angles follow the transform's convention (x pitch, y yaw, z roll, degrees).
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hr {

class Camera final : public Component {
  HR_COMPONENT(Camera)

 public:
  Camera();
  ~Camera() override;
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  /// Vertical field of view. [degrees, used clamped to 1..179]
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Cameras with a higher depth draw over lower ones.
  float depth = 0.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

  /// The first enabled camera on an active object tagged "MainCamera"; failing that, the enabled
  /// camera with the highest depth; null when there is none.
  static Camera* main();

  float effectiveFieldOfView() const;
  /// World to GL view space. The world is left-handed, so this flips z; the mirror reverses
  /// triangle winding on screen, and the renderer picks its front face to match.
  glm::mat4 viewMatrix() const;
  /// Right-handed GL clip space; aspect is width / height. [> 0]
  glm::mat4 projectionMatrix(float aspect) const;
  /// (0, 0) bottom left to (1, 1) top right; z is the distance in front of the camera.
  Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;

  bool WantsUpdates() const override { return false; }
  void Fields(FieldList& fields) override;
};

}  // namespace hr
