// Hit-stop: a short hold of the figures' animation right after a heavy hit, so that the blow
// lands. It is counted in real (unscaled) time and never touches Time::timeScale, which belongs
// to the game's rules and its pause. Animators do not advance while it holds; anything else that
// should freeze with the figures (cameras, a figure's own posing) asks Held() and waits too.
// One hold for the whole world at a time, like the clock it reads.
#pragma once

namespace hr {

class HitStop {
 public:
  /// Holds from now for this many seconds of real time; a longer hold already running is kept.
  /// [seconds, 0..kMaxSeconds; more is cut to kMaxSeconds, anything not finite is ignored]
  static void Hold(float seconds);
  /// True while a hold runs. A clock started again (a new world) ends any hold.
  static bool Held();
  /// Real seconds left of the hold. [>= 0]
  static float Remaining();
  /// Ends any hold at once.
  static void Clear();

  /// Longest hold: anything longer reads as the game hanging. [seconds]
  static constexpr float kMaxSeconds = 0.25f;

 private:
  static inline double from_ = 0;
  static inline double until_ = 0;
  static inline unsigned long long clock_ = 0;  // Time::resets when it was set
};

}  // namespace hr
