#include "engine/anim/Figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace hr {

namespace {

// Moves faster than this in one frame are a placement, not a run. [units per second]
constexpr float kTeleportSpeed = 60.0f;
// How much ground time goes into one speed reading. [s]
constexpr float kSpeedWindow = 0.06f;
// How long a glance back lasts. [s]
constexpr float kGlanceSeconds = 0.9f;
const glm::mat4 kIdentity(1.0f);

}  // namespace

float Figure::AnimationStep(const Animator* anim) {
  if (anim == nullptr || !anim->isActiveAndEnabled()) return std::max(0.0f, Time::deltaTime);
  // The Animator's own time, so a hold on it holds the figure too; a new state starts from zero.
  float step = anim->state() == lastState_ && anim->stateTime() >= lastStateTime_ ? anim->stateTime() - lastStateTime_
                                                                                  : anim->stateTime();
  lastState_ = anim->state();
  lastStateTime_ = anim->stateTime();
  return std::isfinite(step) ? std::max(0.0f, step) : 0.0f;
}

void Figure::MeasureSpeed() {
  const glm::vec3 here = transform().position();
  const float dt = Time::deltaTime;
  if (!placed_ || !(dt > 0)) {
    lastPosition_ = here;
    placed_ = true;
    return;
  }
  const float moved = glm::length(glm::vec2(here.x - lastPosition_.x, here.z - lastPosition_.z));
  lastPosition_ = here;
  if (!std::isfinite(moved) || moved > kTeleportSpeed * dt) return;
  gatheredDistance_ += moved;
  gatheredTime_ += dt;
  if (gatheredTime_ < kSpeedWindow) return;
  // In the figure's own units: a bigger bull takes longer strides for the same ground speed.
  const float scale = std::max(transform().lossyScale().z, 1e-3f);
  const float measured = gatheredDistance_ / gatheredTime_ / scale;
  measured_ = std::isfinite(measured) ? 0.5f * (measured_ + measured) : measured_;
  gatheredDistance_ = 0;
  gatheredTime_ = 0;
}

void Figure::LateUpdate() {
  MeasureSpeed();
  Animator* anim = gameObject().GetComponent<Animator>();
  if (anim != nullptr && anim->IsTriggerSet(kStaggerTrigger)) {
    anim->ResetTrigger(kStaggerTrigger);
    Stagger();
  }
  Advance(anim, AnimationStep(anim), measured_);
}

void Figure::Stagger() {
  stagger_ = 0;
  dirty_ = true;
}

void Figure::Advance(float step, float speed) { Advance(gameObject().GetComponent<Animator>(), step, speed); }

void Figure::Advance(const Animator* anim, float step, float speed) {
  // No animation time, no change at all: a held figure holds its whole pose.
  if (!std::isfinite(step) || step <= 0) return;
  speed_ = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
  const std::string_view state = anim ? std::string_view(anim->state()) : std::string_view();
  const float pace = std::max(speed_, anim::NominalSpeed(rig, state));
  // The stride cycle follows the distance covered, so feet do not slide.
  gait_ += step * pace / anim::StrideLength(rig, pace);
  gait_ -= std::floor(gait_);
  clock_ = std::fmod(clock_ + step, 3600.0f);
  if (stagger_ >= 0) {
    stagger_ += step;
    if (stagger_ >= anim::kStaggerSeconds) stagger_ = -1;
  }
  lookTimer_ = std::fmod(lookTimer_ + step, 3600.0f);
  dirty_ = true;
}

anim::FigureMotion Figure::Motion() const {
  anim::FigureMotion m;
  const Animator* anim = gameObject().GetComponent<Animator>();
  if (anim != nullptr && anim->isActiveAndEnabled()) {
    m.state = anim->state();
    m.phase = anim->phase();
    m.stateTime = anim->stateTime();
  }
  m.speed = speed_;
  m.gait = gait_;
  m.clock = clock_;
  m.stagger = stagger_;
  m.panic = panic;
  if (lookBackEvery > 0 && std::isfinite(lookBackEvery)) {
    const float t = lookTimer_ + (std::isfinite(lookBackOffset) ? lookBackOffset : 0.0f);
    const float cycle = std::max(lookBackEvery, kGlanceSeconds);
    const float into = std::fmod(t, cycle);
    if (into < kGlanceSeconds) m.lookBack = std::sin(std::numbers::pi_v<float> * into / kGlanceSeconds);
    // Each glance over the other shoulder.
    m.lookSide = static_cast<long long>(std::floor(t / cycle)) % 2 == 0 ? 1.0f : -1.0f;
  }
  return m;
}

const glm::mat4& Figure::BoneMatrix(int bone) {
  if (bone < 0 || static_cast<std::size_t>(bone) >= skeleton.bones.size() ||
      static_cast<std::size_t>(bone) >= bones_.size()) {
    return kIdentity;
  }
  if (dirty_) {
    anim::Solve(skeleton, anim::PoseFor(rig, Motion()), bones_);
    dirty_ = false;
  }
  return bones_[static_cast<std::size_t>(bone)];
}

void Figure::Fields(FieldList& f) {
  Component::Fields(f);
  f.AddComputed("rig", [this] { return Json(rig == anim::FigureRig::Bull ? "bull" : "person"); });
  f.AddComputed("groundSpeed", [this] { return Json(speed_); });
  f.AddComputed("gait", [this] { return Json(gait_); });
  f.AddComputed("lookBack", [this] { return Json(Motion().lookBack); });
  f.AddComputed("staggering", [this] { return Json(stagger_ >= 0); });
  f.AddComputed("boneCount", [this] { return Json(skeleton.bones.size()); });
  f.Add("panic", panic).Add("lookBackEvery", lookBackEvery).Add("lookBackOffset", lookBackOffset);
}

}  // namespace hr
