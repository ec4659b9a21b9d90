/*
 * Moves values along easing curves by feeding eased progress to a callback once per frame. Scale,
 * Fill and Value capture their two ends and build on Create; LateFrame advances each tween by
 * scaled or unscaled frame time. Finished and killed tweens are only marked done and are erased
 * after that loop, so a callback may kill tweens during it. The list holds pointers, so a returned
 * reference survives growth of the list but not the erasing of its tween.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"

namespace hr {

bool Tween::Advance(float dt) {
  if (done_) return false;
  // hasOwner_ tells a tween whose owner is gone from one that never had an owner.
  if (hasOwner_ && !owner_) {
    done_ = true;
    return false;
  }
  if (delay > 0) {
    // Time left over from the delay counts for the first play: delay 0.1 and dt 0.25 leave 0.15.
    const float used = std::min(delay, dt);
    delay -= used;
    dt -= used;
    if (delay > 0) return true;
  }
  elapsed_ += dt;
  // Plays finished this frame; a long frame may finish several.
  while (true) {
    // With duration 0.5, three loops and 1.2 elapsed, two plays are finished and the third is 0.2
    // in, so t is 0.4.
    const float d = std::max(duration, 0.0f);
    const bool backwards = loopType == LoopType::Yoyo && (played_ % 2 == 1);
    if (elapsed_ < d) {
      const float t = d > 0 ? elapsed_ / d : 1.0f;
      const float e = Evaluate(ease, backwards ? 1 - t : t);
      if (apply_) apply_(e);
      return true;
    }
    ++played_;
    elapsed_ -= d;
    if (loops >= 0 && played_ >= loops) {
      // Ends where the last play was heading: a yoyo of two plays finishes at progress 0.
      if (apply_) apply_(backwards ? Evaluate(ease, 0) : Evaluate(ease, 1));
      // Set before the callback, so that a Kill from inside it returns at once.
      done_ = true;
      if (onComplete) onComplete();
      return false;
    }
    if (d <= 0) {  // an endless zero-length tween would spin here
      if (apply_) apply_(Evaluate(ease, backwards ? 0.0f : 1.0f));
      elapsed_ = 0;
      return true;
    }
  }
}

void Tween::Kill(bool complete) {
  if (done_) return;
  done_ = true;
  if (complete) {
    if (apply_) apply_(Evaluate(ease, 1));
    if (onComplete) onComplete();
  }
}

void TweenSystem::LateFrame() {
  // Tweens created while running (from callbacks) start next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    t.Advance(t.unscaled ? Time::unscaledDeltaTime : Time::deltaTime);
  }
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->done_; });
}

Tween& TweenSystem::Create(Object* owner, float duration, std::function<void(float)> apply) {
  auto t = std::make_unique<Tween>();
  t->duration = duration;
  t->apply_ = std::move(apply);
  if (owner) {
    t->owner_ = owner;
    t->hasOwner_ = true;
  }
  tweens_.push_back(std::move(t));
  return *tweens_.back();
}

Tween& TweenSystem::Scale(Transform& tr, glm::vec3 to, float duration) {
  // Read when the tween is created, not when its delay ends.
  const glm::vec3 from = tr.localScale;
  Ref<Transform> ref(&tr);
  return Create(&tr, duration, [ref, from, to](float e) {
    if (ref) ref->localScale = from + (to - from) * e;
  });
}

Tween& TweenSystem::Fill(Image& image, float to, float duration) {
  const float from = image.fillAmount;
  Ref<Image> ref(&image);
  return Create(&image, duration, [ref, from, to](float e) {
    // Held to [0, 1] because easing can overshoot: from 0 to 1 with e at 1.1 would give 1.1.
    if (ref) ref->fillAmount = std::clamp(from + (to - from) * e, 0.0f, 1.0f);
  });
}

Tween& TweenSystem::Value(Object* owner, float from, float to, float duration, std::function<void(float)> set) {
  return Create(owner, duration, [from, to, set = std::move(set)](float e) { set(from + (to - from) * e); });
}

void TweenSystem::KillAll(Object* owner, bool complete) {
  // The hasOwner_ test keeps a null owner from matching tweens made without one.
  for (auto& t : tweens_)
    if (t->hasOwner_ && t->owner_.get() == owner) t->Kill(complete);
}

// Leaves out tweens that are done but still await erasing in LateFrame.
std::size_t TweenSystem::activeCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->done_; }));
}

TweenSystem& Tweens() { return World::Current().GetSystem<TweenSystem>(); }

}  // namespace hr
