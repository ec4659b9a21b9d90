// NavObstacle: a body that the scene's agents steer round and are pushed off, though the crowd
// never moves it (a bull driven by the player). Each crowd step it stands where its object is,
// moving as its object moved since the last step, seen by the crowd as a row of circles along its
// box's longer side: Detour's avoidance knows only circles and walls.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hr {

class NavObstacle final : public Component {
  HR_COMPONENT(NavObstacle)

 public:
  ~NavObstacle() override;

  /// The box it fills, in its object's space and scaled with it: centre and full size. [units]
  Vec3 center{0.0f};
  Vec3 size{1.0f};

  static constexpr int kMaxCircles = 4;
  /// What the crowd sees of it where its object stands now.
  struct Circles {
    int count = 0;
    /// [units, >= 0]
    float radius = 0;
    /// From the foot of the box. [units, > 0]
    float height = 0;
    /// Centres at the box's foot. [units]
    Vec3 at[kMaxCircles];
  };
  Circles Footprint() const;

  /// In the crowd (a mesh is baked).
  bool isInCrowd() const { return count_ > 0; }

  bool WantsUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldList& fields) override;

 private:
  friend class NavigationSystem;
  int count_ = 0;  // circles in the crowd
  int slots_[kMaxCircles] = {-1, -1, -1, -1};
  Vec3 last_[kMaxCircles];  // where each circle stood at the last crowd step
  float radius_ = 0;        // as the crowd has it
  float height_ = 0;
  bool tooWide_ = false;  // left out, and said so once
};

}  // namespace hr
