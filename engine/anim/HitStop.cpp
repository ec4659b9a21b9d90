/*
 * Keeps one hold for the world as a start and an end on the unscaled clock, tested on each query,
 * so nothing counts it down.
 */
#include "engine/anim/HitStop.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"

namespace hr {

void HitStop::Hold(float seconds) {
  if (!std::isfinite(seconds) || seconds <= 0.0f) return;
  const double now = Time::unscaledTime;
  const double until = now + std::min(seconds, kMaxSeconds);
  // With 0.2 s left, asking for 0.1 s changes nothing.
  if (Held() && until_ >= until) return;
  from_ = now;
  until_ = until;
  clock_ = Time::resets;
}

bool HitStop::Held() {
  const double now = Time::unscaledTime;
  return clock_ == Time::resets && now >= from_ && now < until_;
}

float HitStop::Remaining() { return Held() ? static_cast<float>(until_ - Time::unscaledTime) : 0.0f; }

void HitStop::Clear() { from_ = until_ = 0; }

}  // namespace hr
