// The camera rigs and the sky: BullCamera chases the player's bull, CamFollow orbits the on-foot
// player, csCameraSmoothMove holds its object's rotation at zero, LookCam looks at the player,
// StartCam turns steadily about the vertical axis (or sways about a point) and SkyRotation turns
// the sky. The chase and orbit cameras hold still through a hit-stop and carry the hit's shake.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace hr {
class Camera;
class Skybox;
}  // namespace hr

class BullCamera : public hr::Component {
  HR_COMPONENT(BullCamera)

 public:
  hr::Ref<hr::Transform> Player;
  float Distance = 8;
  float Height = 4;
  float RotationDamping = 3;
  float HeightDamping = 2;
  float ZoomRatio = 0.5f;
  float DefaultFOV = 60;

 private:
  float Rotation_Vector = 0;

 public:
  /// The field of view last handed to the main camera. [degrees]
  float fieldOfView() const { return fov_; }
  float wantedHeading() const { return Rotation_Vector; }

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void Fields(hr::FieldList& fields) override;

 private:
  float fov_ = 60;
  hr::Ref<hr::Camera> mainCamera_;
  glm::vec3 shake_{0.0f};
};

class CamFollow : public hr::Component {
  HR_COMPONENT(CamFollow)

 public:
  hr::Ref<hr::Transform> Player;
  float distance = 5;
  float xSpeed = 250;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  /// How far ahead of the player, along the orbit's heading on the ground, the camera looks; 0
  /// looks at the player, more puts the player lower in the picture. [units, >= 0]
  float lookAhead = 0;

 private:
  float x = 0;
  float y = 0;

 public:
  static float ClampAngle(float angle, float min, float max);
  float yaw() const { return x; }
  float pitch() const { return y; }

  void Start() override;
  void LateUpdate() override;
  void Fields(hr::FieldList& fields) override;
};

class csCameraSmoothMove : public hr::Component {
  HR_COMPONENT(csCameraSmoothMove)

 public:
  hr::Ref<hr::GameObject> target;

 private:
  float TargetX = 0;
  float TargetY = 0;
  float TargetZ = 0;

 public:
  void Update() override;
  void Fields(hr::FieldList& fields) override;
};

class LookCam : public hr::Component {
  HR_COMPONENT(LookCam)

 public:
  hr::Ref<hr::Transform> target;

  void Start() override;
  void Update() override;
  void Fields(hr::FieldList& fields) override;
};

class StartCam : public hr::Component {
  HR_COMPONENT(StartCam)

 public:
  /// [degrees/s]
  float Speed = 10;
  /// The point whose vertical axis it turns about; its own position when it does not sway.
  hr::Vec3 pivot{0.0f};
  /// Half the arc it sways through about pivot, at most Speed fast; 0 turns on for ever. [degrees]
  float sweep = 0;

  /// The turn from its starting pose while it sways. [degrees]
  float swayAngle() const { return sway_; }

  void Start() override;
  void Update() override;
  void Fields(hr::FieldList& fields) override;

 private:
  hr::Vec3 startPosition_{0.0f};
  hr::Quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  double elapsed_ = 0;
  float sway_ = 0;
};

class SkyRotation : public hr::Component {
  HR_COMPONENT(SkyRotation)

 private:
  float rotationSpeed = 0.5f;

 public:
  float rotation() const { return rotation_; }
  void Update() override;
  void Fields(hr::FieldList& fields) override;

 private:
  float rotation_ = 0;
  hr::Ref<hr::Skybox> sky_;
};
