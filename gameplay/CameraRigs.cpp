/*
 * Places the cameras and turns the sky. BullCamera works in two stages: FixedUpdate reads the
 * followed body's velocity and picks a wanted heading and field of view, and LateUpdate eases the
 * camera towards that heading. CamFollow does its whole orbit in LateUpdate. Both add the camera
 * shake last, after aiming, and both skip their work while a hit-stop holds. Targets found by tag
 * are looked up once, in Start, and a rig whose target is missing leaves its transform as it was.
 */
#include "gameplay/CameraRigs.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/HitStop.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Skybox.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/HitFeel.h"

namespace {
hr::Transform* TaggedTransform(const char* tag) {
  // Gives null when no object carries the tag; the rigs store that and test it before use.
  hr::GameObject* g = hr::GameObject::FindWithTag(tag);
  return g ? &g->transform() : nullptr;
}
}  // namespace

// ---- BullCamera --------------------------------------------------------------------------------

void BullCamera::Start() { Player = TaggedTransform("Focus"); }

void BullCamera::FixedUpdate() {
  // The camera holds still through a hit-stop, its view included.
  if (hr::HitStop::Held()) return;
  hr::Transform* focus = Player.get();
  hr::Transform* parent = focus ? focus->parent() : nullptr;
  // The focus has to be a direct child of the object that carries the Rigidbody.
  hr::Rigidbody* body = parent ? parent->gameObject().GetComponent<hr::Rigidbody>() : nullptr;
  // Without a bull to follow the camera keeps its last heading and view.
  if (body == nullptr) return;
  const glm::vec3 v = body->velocity();
  // The velocity is turned into the focus's own frame, so vz is the speed along its heading,
  // negative when it backs up. With the focus at yaw 90 and a velocity of (5, 0, 0), vz is 5.
  const float vz = (glm::inverse(focus->rotation()) * v).z;
  Rotation_Vector = gameplay::ChaseHeading(focus->eulerAngles().y, vz);
  // Takes the whole speed, sideways and vertical motion included, unlike the heading above.
  fov_ = gameplay::ChaseFieldOfView(DefaultFOV, glm::length(v), ZoomRatio, hr::Time::fixedDeltaTime);
  gameplay::SetMainCameraFov(fov_, mainCamera_);
}

void BullCamera::LateUpdate() {
  hr::Transform* focus = Player.get();
  if (focus == nullptr || hr::HitStop::Held()) return;
  const float dt = hr::Time::deltaTime;
  // Read once: the focus sits below the bull, so each read multiplies out its parents.
  const glm::vec3 at = focus->position();
  const float wantedHeight = at.y + Height;
  // The blend factor grows with the frame time: a damping of 3 and a frame of 0.02 s give 0.06.
  const float yaw = gameplay::WrapLerp(transform().eulerAngles().y, Rotation_Vector, RotationDamping * dt);
  // The height follows on from where the rig put it last, not from where a shake moved it.
  const float height = gameplay::WrapLerp(transform().position().y - shake_.y, wantedHeight, HeightDamping * dt);
  const float r = glm::radians(yaw);
  // Steps back from the focus along the eased heading. At yaw 0 and Distance 8 the camera is 8
  // units towards -z; the height is then set separately.
  glm::vec3 p = at - glm::vec3(std::sin(r), 0.0f, std::cos(r)) * Distance;
  p.y = height;
  transform().SetPosition(p);
  // Aimed from the unshaken spot. The shake then shifts the camera along its own axes without
  // changing where it points.
  transform().LookAt(at);
  shake_ = transform().rotation() * gameplay::CameraShake::Offset();
  transform().SetPosition(p + shake_);
}

void BullCamera::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("Player", Player)
      .Add("Distance", Distance)
      .Add("Height", Height)
      .Add("RotationDamping", RotationDamping)
      .Add("HeightDamping", HeightDamping)
      .Add("ZoomRatio", ZoomRatio)
      .Add("DefaultFOV", DefaultFOV)
      .AddReadOnly("Rotation_Vector", Rotation_Vector)
      .AddReadOnly("fieldOfView", fov_);
}

// ---- CamFollow ---------------------------------------------------------------------------------

float CamFollow::ClampAngle(float angle, float min, float max) { return gameplay::ClampAngle(angle, min, max); }

void CamFollow::Start() {
  Player = TaggedTransform("Player");
  const glm::vec3 e = transform().eulerAngles();
  // The two are crossed on purpose of the axes: x is the turn about the vertical axis and y the
  // pitch. Starting from the present pose keeps the first frame from jumping to another angle.
  x = e.y;
  y = e.x;
}

void CamFollow::LateUpdate() {
  hr::Transform* target = Player.get();
  if (target == nullptr || hr::HitStop::Held()) return;
  // At xSpeed 250 one unit of mouse axis turns the orbit 5 degrees. The 0.02 is a constant and not
  // the frame time.
  x += hr::Input::GetAxis("Mouse X") * xSpeed * 0.02f;
  // No input reaches the pitch; it keeps its starting angle, held within the limits.
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  const hr::Quat rotation = hr::QuatFromEuler({y, x, 0.0f});
  transform().SetRotation(rotation);
  transform().SetPosition(target->position() + rotation * glm::vec3(0.0f, 0.0f, -distance));
  const float heading = glm::radians(x);
  // A negative or non-finite lookAhead counts as 0, which aims at the player.
  const float ahead = std::isfinite(lookAhead) ? std::max(0.0f, lookAhead) : 0.0f;
  transform().LookAt(target->position() + glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * ahead);
  // The shake need not be taken off next frame, because the position is built afresh from the
  // target each time.
  transform().SetPosition(transform().position() + transform().rotation() * gameplay::CameraShake::Offset());
}

void CamFollow::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("Player", Player)
      .Add("distance", distance)
      .Add("xSpeed", xSpeed)
      .Add("yMinLimit", yMinLimit)
      .Add("yMaxLimit", yMaxLimit)
      .Add("lookAhead", lookAhead)
      .AddReadOnly("x", x)
      .AddReadOnly("y", y);
}

// ---- the small rigs ----------------------------------------------------------------------------

void csCameraSmoothMove::Update() {
  if (target) {
    const glm::vec3 e = target->transform().eulerAngles();
    TargetX = e.x;
    TargetY = e.y;
    TargetZ = e.z;
  }
  transform().SetEulerAngles({TargetX - TargetX, TargetY - TargetY, TargetZ - TargetZ});
}

void csCameraSmoothMove::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("target", target)
      .AddReadOnly("TargetX", TargetX)
      .AddReadOnly("TargetY", TargetY)
      .AddReadOnly("TargetZ", TargetZ);
}

void LookCam::Start() { target = TaggedTransform("Player"); }

void LookCam::Update() {
  if (target) transform().LookAt(target->position());
}

void LookCam::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("target", target);
}

void StartCam::Start() {
  // The sway is measured from this pose, so moving the object after Start has no lasting effect
  // while it sways.
  startPosition_ = transform().position();
  startRotation_ = transform().rotation();
  elapsed_ = 0;
}

void StartCam::Update() {
  // Written as a negation so that NaN also lands in the steady turn, together with zero, negative
  // and infinite values.
  if (!(sweep > 0.0f) || !std::isfinite(sweep)) {
    // The small turn is multiplied on the left, so it goes about the world's vertical axis even
    // when the camera is tilted.
    transform().SetRotation(hr::QuatFromEuler({0.0f, Speed * hr::Time::deltaTime, 0.0f}) * transform().rotation());
    return;
  }
  // A slow sway to and fro instead of a full turn, so that what it was pointed at stays in the
  // picture however long the player reads.
  elapsed_ += hr::Time::deltaTime;
  const double rate = std::isfinite(Speed) ? static_cast<double>(Speed) : 0.0;
  // Dividing by sweep makes Speed the fastest turn, reached in mid-swing. With Speed 10 and sweep
  // 20 the angle is 20 * sin(0.5 t): it peaks at 20 degrees after about 3.1 s and passes the
  // middle at 10 degrees per second.
  sway_ = sweep * static_cast<float>(std::sin(rate / sweep * elapsed_));
  const hr::Quat turn = hr::QuatFromEuler({0.0f, sway_, 0.0f});
  // Position and rotation get the same turn from the saved pose, so the pivot stays put in the
  // picture and rounding errors do not add up.
  transform().SetPosition(pivot + turn * (startPosition_ - pivot));
  transform().SetRotation(turn * startRotation_);
}

void StartCam::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("Speed", Speed).Add("pivot", pivot).Add("sweep", sweep).AddReadOnly("swayAngle", sway_);
}

void SkyRotation::Update() {
  // Taken from the total time instead of being summed up: at 0.5 per second, time 100 gives 50.
  rotation_ = static_cast<float>(hr::Time::time) * rotationSpeed;
  gameplay::SetSkyRotation(rotation_, sky_);
}

void SkyRotation::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("rotationSpeed", rotationSpeed).AddReadOnly("rotation", rotation_);
}
