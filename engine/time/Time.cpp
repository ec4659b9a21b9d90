/*
 * Restores every clock value to its start except resets, which counts up to mark older times
 * stale.
 */
#include "engine/time/Time.h"

namespace hr {

void Time::Reset() {
  time = unscaledTime = fixedTime = 0;
  deltaTime = unscaledDeltaTime = 0;
  fixedDeltaTime = 0.02f;
  maximumDeltaTime = 1.0f / 3.0f;
  timeScale = 1;
  frameCount = 0;
  targetFrameRate = -1;
  inFixedTimeStep = false;
  ++resets;
}

}  // namespace hr
