#include "gameplay/HitFeel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/HitStop.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/time/Time.h"
#include "gameplay/CrowdController.h"

namespace gameplay {

float HitWeight(float hitAmount) {
  // The four bulls deal 50 to 100; lighter hits still show.
  constexpr float kHeaviest = 100.0f;
  if (!std::isfinite(hitAmount)) return 0.3f;
  return std::clamp(hitAmount / kHeaviest, 0.3f, 1.0f);
}

void CameraShake::Kick(float weight) {
  if (!std::isfinite(weight) || weight <= 0.0f) return;
  weight = std::min(weight, 1.0f);
  const double t = hr::Time::unscaledTime;
  const bool running =
      clock_ == hr::Time::resets && t >= start_ && t < start_ + kShakeSeconds + hr::HitStop::kMaxSeconds;
  if (running && weight_ >= weight) return;
  // The shake starts as the hit-stop ends; while it holds the camera is still.
  start_ = t + hr::HitStop::Remaining();
  weight_ = weight;
  clock_ = hr::Time::resets;
}

glm::vec3 CameraShake::Offset() {
  if (clock_ != hr::Time::resets || hr::HitStop::Held()) return glm::vec3(0.0f);
  const double age = hr::Time::unscaledTime - start_;
  if (age < 0.0 || age >= kShakeSeconds) return glm::vec3(0.0f);
  const float fade = 1.0f - static_cast<float>(age) / kShakeSeconds;
  const float size = kMaxShake * weight_ * fade * fade;
  const float a = static_cast<float>(age);
  // Two unrelated quick wobbles, so the jolt reads as a shake, not a slide.
  return {size * std::sin(a * 83.0f), size * 0.7f * std::sin(a * 61.0f + 1.3f), 0.0f};
}

void CameraShake::Clear() {
  weight_ = 0;
  start_ = 0;
}

Fling StartFling(glm::vec3 along, float weight) {
  along.y = 0.0f;
  const float length = glm::length(along);
  const glm::vec3 dir = length > 1e-4f && std::isfinite(length) ? along / length : glm::vec3(0.0f, 0.0f, 1.0f);
  const float w = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
  Fling f;
  f.velocity = dir * (kFlingBack * w) + glm::vec3(0.0f, kFlingUp * w, 0.0f);
  f.flying = w > 0.0f;
  return f;
}

void StepFling(Fling& fling, glm::vec3& position, float dt) {
  if (!fling.flying || !(dt > 0.0f)) return;
  fling.velocity.y -= kFlingGravity * dt;
  position += fling.velocity * dt;
  if (position.y <= 0.0f && fling.velocity.y < 0.0f) {
    position.y = 0.0f;
    fling = Fling{};
  }
}

float StaggerYaw(float t) {
  if (!(t > 0.0f) || t >= kStaggerSeconds) return 0.0f;
  const float u = t / kStaggerSeconds;
  // Two swings, dying away, ending square on.
  return kStaggerDegrees * std::sin(u * 2.0f * std::numbers::pi_v<float> * 2.0f) * (1.0f - u);
}

void FeelHornHit(hr::GameObject& person, const hr::Transform& bull, float hitAmount) {
  const float weight = HitWeight(hitAmount);
  if (auto* knock = person.GetComponent<Knockback>()) knock->Throw(bull.forward(), weight);
  hr::HitStop::Hold(kHitStopSeconds);
  CameraShake::Kick(weight);
}

}  // namespace gameplay

void Knockback::Throw(glm::vec3 along, float weight) {
  fling_ = gameplay::StartFling(along, weight);
  hold_ = fling_.flying ? gameplay::kHitStopSeconds : 0.0f;
  // The crowd would pull the body back onto its path every step.
  if (fling_.flying)
    if (auto* agent = gameObject().GetComponent<hr::NavAgent>()) agent->SetEnabled(false);
}

void Knockback::FixedUpdate() {
  if (!fling_.flying) return;
  // As long as the hit-stop, yet in game time: a real-time hold would let the frame rate or a
  // pause decide where the body lands.
  constexpr float kLeftOver = 1e-4f;  // what repeated float steps leave of the hold
  if (hold_ > kLeftOver) {
    hold_ = std::max(0.0f, hold_ - hr::Time::fixedDeltaTime);
    return;
  }
  glm::vec3 p = transform().position();
  gameplay::StepFling(fling_, p, hr::Time::fixedDeltaTime);
  transform().SetPosition(p);
  if (fling_.flying) return;
  // Landed dead, it lies down before the physics' next push-out, and stays out of the crowd.
  auto* person = gameObject().GetComponent<CrowdController>();
  if (person != nullptr && person->isdead) person->FitBody();
  else if (auto* agent = gameObject().GetComponent<hr::NavAgent>()) agent->SetEnabled(true);
}

void Knockback::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddComputed("flying", [this] { return hr::Json(fling_.flying); });
}
