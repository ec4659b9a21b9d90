// Easing curves: the standard set, each mapping progress t in [0, 1] to an eased value with
// f(0) = 0 and f(1) = 1 (back and elastic overshoot in between).
#pragma once

namespace hr {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

}  // namespace hr
