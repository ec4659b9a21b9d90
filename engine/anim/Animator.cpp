/*
 * Turns triggers, floats and bools set by other code into one named state and the time spent in
 * it. Setters only store values; Advance, which Update calls each frame outside a hit-stop, is
 * where triggers are used up and states change. It checks death first, then the one-shot or
 * celebration of the kind, and lets Locomotion choose from the floats only when none of these
 * holds the state. Fields and Operations open the same setters to generic access by name.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/HitStop.h"
#include "engine/time/Time.h"

namespace hr {

namespace {

struct Clip {
  float length;  // seconds at speed 1
  bool loop;
};

// A name not listed gets idle's clip, so the length is never zero and phase can divide by it.
Clip ClipOf(const std::string& state) {
  if (state == "walk") return {1.0f, true};
  if (state == "run") return {0.6f, true};
  if (state == "hit") return {0.8f, false};
  if (state == "die") return {1.5f, false};
  if (state == "celebrate") return {1.5f, true};
  return {1.0f, true};  // idle
}

// A "Run" trigger fired every step keeps the character running; this long after the last one
// it falls back to what its floats say.
constexpr float kRunHold = 0.5f;
// Forward input or speed at or above this walks (bull) and runs (others); a bull runs from kRun.
constexpr float kMove = 0.1f;
constexpr float kRun = 0.5f;

}  // namespace

Animator::Animator(AnimatorKind kind) : kind_(kind) { state_ = kind == AnimatorKind::None ? "" : "idle"; }

const char* Animator::KindName(AnimatorKind kind) {
  switch (kind) {
    case AnimatorKind::None: return "none";
    case AnimatorKind::Bull: return "bull";
    case AnimatorKind::Person: return "person";
    case AnimatorKind::Character: return "character";
  }
  return "none";
}

// Pending triggers and parameters survive the switch, so a trigger armed before it can still act
// on the new kind's next Advance.
void Animator::SetKind(AnimatorKind kind) {
  kind_ = kind;
  runHold_ = 0;
  Enter(kind == AnimatorKind::None ? "" : "idle");
}

// Pending holds each name once, while the log keeps repeats: "Run" fired twice before an Advance
// is one pending trigger and two log entries. A full log drops its oldest 1,000 of 10,000 entries
// in one go, so the shift is not paid on every call; firedTotal_ goes on counting.
void Animator::SetTrigger(const std::string& param) {
  if (std::find(pending_.begin(), pending_.end(), param) == pending_.end()) pending_.push_back(param);
  if (fired_.size() >= kMaxTriggerLog)
    fired_.erase(fired_.begin(), fired_.begin() + static_cast<std::ptrdiff_t>(kMaxTriggerLog / 10));
  fired_.push_back(param);
  ++firedTotal_;
}

void Animator::ResetTrigger(const std::string& param) { std::erase(pending_, param); }

bool Animator::IsTriggerSet(const std::string& param) const {
  return std::find(pending_.begin(), pending_.end(), param) != pending_.end();
}

void Animator::SetFloat(const std::string& param, float value) { floats_[param] = std::isfinite(value) ? value : 0.0f; }

float Animator::GetFloat(const std::string& param) const {
  auto it = floats_.find(param);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::SetBool(const std::string& param, bool value) { bools_[param] = value; }

bool Animator::GetBool(const std::string& param) const {
  auto it = bools_.find(param);
  return it != bools_.end() && it->second;
}

// At 1.5 s, "run" gives 1.5 / 0.6 = 2.5 and wraps to 0.5; "hit" at 1.0 s gives 1.25 and stays at
// 1.
float Animator::phase() const {
  if (state_.empty()) return 0.0f;
  const Clip c = ClipOf(state_);
  const float p = stateTime_ / c.length;
  return c.loop ? p - std::floor(p) : std::min(1.0f, p);
}

void Animator::Enter(const std::string& state) {
  state_ = state;
  stateTime_ = 0;
}

bool Animator::Consume(const char* trigger) {
  auto it = std::find(pending_.begin(), pending_.end(), trigger);
  if (it == pending_.end()) return false;
  pending_.erase(it);
  return true;
}

// The sign is dropped, so moving backwards counts as moving. A Speed of 0.3 makes a bull walk but
// a person run.
std::string Animator::Locomotion() const {
  const float forward = std::max(std::abs(GetFloat("VelocityZ")), std::abs(GetFloat("Speed")));
  switch (kind_) {
    case AnimatorKind::Bull:
      if (runHold_ > 0 || forward >= kRun) return "run";
      return forward >= kMove ? "walk" : "idle";
    case AnimatorKind::Person: return runHold_ > 0 || forward >= kMove ? "run" : "idle";
    case AnimatorKind::Character:
      return runHold_ > 0 || forward >= kMove || GetFloat("InputMagnitude") >= kMove ? "run" : "idle";
    case AnimatorKind::None: break;
  }
  return "";
}

void Animator::Update() {
  // A hit-stop holds every pose where it is; triggers fired meanwhile wait for it to end.
  if (HitStop::Held()) return;
  Advance(Time::deltaTime);
}

void Animator::Advance(float dt) {
  // A bad dt counts as no time passing, yet triggers are still handled below.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  const float rate = std::isfinite(speed) && speed > 0 ? speed : 0.0f;
  stateTime_ += dt * rate;
  // The hold runs down in game time, not scaled by speed, and before "Run" is read, so a fresh
  // trigger gets its full 0.5 s.
  runHold_ = std::max(0.0f, runHold_ - dt);
  if (kind_ == AnimatorKind::None) return;

  if (Consume("Run")) runHold_ = kRunHold;
  if (state_ == "die") {
    // The dead stay down; what is fired at them now has nothing to start.
    pending_.clear();
    return;
  }
  // isDead is not used up as a trigger is: while it stays true, a character restarted by SetKind
  // goes down again on the next Advance.
  if (Consume("Die") || GetBool("isDead")) {
    Enter("die");
    return;
  }
  // Other kinds do not consume "Hit"; for them it stays pending until ResetTrigger or death clears
  // it.
  if (kind_ == AnimatorKind::Bull && Consume("Hit")) {
    // A charge already under way is not restarted.
    if (state_ != "hit") Enter("hit");
    return;
  }
  if (kind_ == AnimatorKind::Person && Consume("Celebrate")) {
    // The run is over: only a fresh "Run" gets the person going again.
    runHold_ = 0;
    if (state_ != "celebrate") Enter("celebrate");
    return;
  }
  // Measured in state time, so at speed 2 the 0.8 s clip holds for 0.4 s of game time.
  if (state_ == "hit" && stateTime_ < ClipOf("hit").length) return;
  if (state_ == "celebrate" && runHold_ <= 0) return;
  const std::string next = Locomotion();
  // Entering only on a change lets a looping state keep its time instead of starting over each
  // frame.
  if (next != state_) Enter(next);
}

void Animator::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("speed", speed);
  f.AddComputed(
      "kind", [this] { return Json(KindName(kind_)); },
      [this](const Json& j, std::string& err) {
        for (AnimatorKind k : {AnimatorKind::None, AnimatorKind::Bull, AnimatorKind::Person, AnimatorKind::Character}) {
          if (j.is_string() && j.get<std::string>() == KindName(k)) {
            SetKind(k);
            return true;
          }
        }
        err = "expected \"none\", \"bull\", \"person\" or \"character\"";
        return false;
      });
  f.AddComputed("state", [this] { return Json(state_); });
  f.AddComputed("phase", [this] { return Json(phase()); });
  f.AddComputed("triggers", [this] { return Json(fired_); });
  f.AddComputed("pendingTriggers", [this] { return Json(pending_); });
  f.AddComputed(
      "parameters",
      [this] {
        Json j = Json::object();
        for (const auto& [k, v] : floats_) j[k] = v;
        for (const auto& [k, v] : bools_) j[k] = v;
        return j;
      },
      [this](const Json& j, std::string& err) {
        if (!j.is_object()) {
          err = "expected an object of parameter names to numbers or true/false";
          return false;
        }
        // Checks every value before the second loop sets any, so a rejected object changes
        // nothing. The negated comparison also refuses NaN.
        for (const auto& [k, v] : j.items()) {
          if ((!v.is_number() && !v.is_boolean()) ||
              (v.is_number() && !(std::abs(v.get<double>()) <= std::numeric_limits<float>::max()))) {
            err = "parameter " + k + " must be a number (in float range) or true/false";
            return false;
          }
        }
        for (const auto& [k, v] : j.items()) {
          if (v.is_boolean()) SetBool(k, v.get<bool>());
          else SetFloat(k, v.get<float>());
        }
        return true;
      });
}

void Animator::Operations(OpList& ops) {
  ops.Add("SetTrigger", [this](const std::string& param) { SetTrigger(param); });
  ops.Add("ResetTrigger", [this](const std::string& param) { ResetTrigger(param); });
}

}  // namespace hr
