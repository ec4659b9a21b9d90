// The engine clock. One world runs at a time, so the clock is class-wide, like the game's
// other engine services. Game time advances by the frame time times timeScale.
#pragma once
#include <cstdint>

namespace hr {

struct Time {
  /// Seconds of game time since start (scaled).
  static inline double time = 0;
  /// Seconds of real time since start (unscaled; headless: frames times the fixed frame step).
  static inline double unscaledTime = 0;
  /// Seconds of game time this frame (inside FixedUpdate: fixedDeltaTime). [>= 0]
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  /// Game seconds per physics step.
  static inline float fixedDeltaTime = 0.02f;
  /// Longest frame the game is told about, in unscaled seconds.
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  /// 1 runs at real speed; pause uses 0.0001. [>= 0]
  static inline float timeScale = 1;
  static inline std::int64_t frameCount = 0;
  /// Frames per second the game asks for; -1 until asked.
  static inline int targetFrameRate = -1;
  /// Game time at the current fixed step.
  static inline double fixedTime = 0;
  static inline bool inFixedTimeStep = false;
  /// How often the clock was started again (Reset); what is timed on an older clock is over.
  static inline std::uint64_t resets = 0;

  static void Reset();
};

}  // namespace hr
