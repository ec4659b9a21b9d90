// How a level ends. BullHit sits on the player bull's horns: an armed hit on a crowd person in
// reach damages it, scores by the chosen bull and, at the kill target, reports the level won.
// FinishPoint sits on the finish: in Attack it counts escaping people and reports the level
// lost past the escape limit; in Survival the on-foot player reaching it wins the level.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class BullHit : public hr::Component {
  HR_COMPONENT(BullHit)

 public:
  float HitAmount = 0;
  std::int32_t score = 0;

  void OnTriggerStay(hr::Collider& other) override;
  void OnTriggerExit(hr::Collider& other) override;
  bool WantsUpdates() const override { return false; }
  void Fields(hr::FieldList& fields) override;
};

class FinishPoint final : public hr::Component {
  HR_COMPONENT(FinishPoint)

 private:
  std::int32_t CrowdCounter = 0;

 public:
  std::int32_t Score = 0;
  std::int32_t Coins = 0;
  hr::Ref<hr::GameObject> Blocker;

  std::int32_t crowdCounter() const { return CrowdCounter; }
  /// The on-foot player has reached it (Survival); its bonus is paid.
  bool reached() const { return reached_; }

  void Start() override;
  void OnTriggerEnter(hr::Collider& other) override;
  void OnTriggerExit(hr::Collider& other) override;
  void Fields(hr::FieldList& fields) override;

 private:
  bool reached_ = false;
};
