// Animator: trigger, float and bool parameters, a playback speed, and a small state machine per
// character kind that decides the pose the renderer draws (state name and phase). It keeps the
// names of the triggers fired, in order, for tests and the automation runner. It stands still
// while a hit-stop holds (engine/anim/HitStop.h).
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace hr {

enum class AnimatorKind {
  /// Parameters only; state stays "".
  None,
  /// idle, walk, run, hit, die
  Bull,
  /// idle, run, die, celebrate
  Person,
  /// The on-foot character: idle, run, die
  Character,
};

class Animator final : public Component {
  HR_COMPONENT(Animator)

 public:
  /// Playback rate of the states. [>= 0]
  float speed = 1.0f;

  explicit Animator(AnimatorKind kind = AnimatorKind::None);

  AnimatorKind kind() const { return kind_; }
  /// Switches the state machine; the character starts again in its first state.
  void SetKind(AnimatorKind kind);

  /// Armed until a state change uses it or ResetTrigger clears it.
  void SetTrigger(const std::string& param);
  void ResetTrigger(const std::string& param);
  bool IsTriggerSet(const std::string& param) const;
  void SetFloat(const std::string& param, float value);
  float GetFloat(const std::string& param) const;
  void SetBool(const std::string& param, bool value);
  bool GetBool(const std::string& param) const;

  const std::string& state() const { return state_; }
  /// Share of the current state's clip played: loops wrap in [0, 1), one-shots end at 1.
  float phase() const;
  /// Seconds spent in the current state, times speed.
  float stateTime() const { return stateTime_; }
  /// Every trigger fired, oldest first (the newest kMaxTriggerLog are kept).
  const std::vector<std::string>& triggersFired() const { return fired_; }
  std::size_t triggerCount() const { return firedTotal_; }
  static constexpr std::size_t kMaxTriggerLog = 10000;

  /// Advances the state machine by dt seconds of game time (Update does it every frame, except
  /// while a hit-stop holds).
  void Advance(float dt);

  void Update() override;
  void Fields(FieldList& fields) override;
  void Operations(OpList& ops) override;

  static const char* KindName(AnimatorKind kind);

 private:
  void Enter(const std::string& state);
  bool Consume(const char* trigger);
  std::string Locomotion() const;

  AnimatorKind kind_;
  std::string state_;
  float stateTime_ = 0;
  // How long a "Run" trigger keeps the run state on after it was fired. [s of game time]
  float runHold_ = 0;
  std::map<std::string, float> floats_;
  std::map<std::string, bool> bools_;
  std::vector<std::string> pending_;
  std::vector<std::string> fired_;
  std::size_t firedTotal_ = 0;
};

}  // namespace hr
