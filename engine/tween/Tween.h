// Tweens: a value moved from one end to the other over a duration along an easing curve, in game
// time or in real time, with loops (restart or yoyo) and a completion callback. A tween belongs
// to an object and dies with it. The tween system runs after LateUpdate.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/Easing.h"

namespace hr {

class Transform;
class Image;

enum class LoopType { Restart, Yoyo };

class Tween {
 public:
  Tween& SetEase(Ease e) {
    ease = e;
    return *this;
  }
  /// count: total plays (1 = once, -1 = forever). Yoyo plays run back and forth.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart) {
    loops = count;
    loopType = type;
    return *this;
  }
  /// Seconds before the first play starts.
  Tween& SetDelay(float seconds) {
    delay = seconds;
    return *this;
  }
  /// True: the tween runs on real time and keeps moving while the game is paused.
  Tween& SetUpdate(bool realTime) {
    unscaled = realTime;
    return *this;
  }
  Tween& OnComplete(std::function<void()> fn) {
    onComplete = std::move(fn);
    return *this;
  }
  /// Stops the tween where it is; complete = true jumps to the end first (callback included).
  void Kill(bool complete = false);
  bool IsActive() const { return !done_; }

  float duration = 1;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  bool unscaled = false;
  std::function<void()> onComplete;

 private:
  friend class TweenSystem;
  Ref<Object> owner_;
  bool hasOwner_ = false;
  std::function<void(float)> apply_;  // takes eased progress in [0, 1] (or beyond, for overshoot)
  float elapsed_ = 0;
  int played_ = 0;
  bool done_ = false;
  bool Advance(float dt);  // false once finished
};

class TweenSystem final : public System {
 public:
  int Order() const override { return 0; }
  void LateFrame() override;

  /// A tween that feeds eased progress to apply every frame; it dies with owner (if given).
  Tween& Create(Object* owner, float duration, std::function<void(float)> apply);
  /// Scales the transform from its current scale to `to`.
  Tween& Scale(Transform& t, glm::vec3 to, float duration);
  /// Moves the image's fill amount from its current value to `to`.
  Tween& Fill(Image& image, float to, float duration);
  /// A plain float from one value to another.
  Tween& Value(Object* owner, float from, float to, float duration, std::function<void(float)> set);
  /// Kills the tweens of an owner.
  void KillAll(Object* owner, bool complete = false);
  std::size_t activeCount() const;

 private:
  std::vector<std::unique_ptr<Tween>> tweens_;
};

/// The current world's tween system.
TweenSystem& Tweens();

}  // namespace hr
