// Figure: a jointed skeleton posed every frame from its object's Animator (state and phase), the
// speed it really moves over the ground, and a few timers of its own (a glance back, a stagger).
// Mesh renderers on the object name a bone and are drawn in that bone's frame. Animation time
// is the Animator's own, so whatever holds the Animator still holds the figure still.
#pragma once
#include <array>

#include <glm/glm.hpp>

#include "engine/anim/FigureClips.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/Component.h"

namespace hr {

class Animator;

class Figure final : public Component {
  HR_COMPONENT(Figure)

 public:
  anim::FigureRig rig = anim::FigureRig::Person;
  /// The rig's bones in its order (BullBone, PersonBone); Valid() or the figure stands at rest.
  anim::Skeleton skeleton;
  /// People flail as they flee; the runner runs like an athlete.
  bool panic = true;
  /// Seconds between two glances back over the shoulder while running; 0: never. [>= 0]
  float lookBackEvery = 0;
  /// Where in that period this figure starts, so a crowd does not glance back as one. [s]
  float lookBackOffset = 0;

  /// Consumed from the Animator: a blow that does not fell the figure.
  static constexpr const char* kStaggerTrigger = "Stagger";

  void LateUpdate() override;
  /// Advances the figure's clocks by `step` seconds of animation time with the figure moving at
  /// `speed` units per second of its own size (LateUpdate measures both). Tests drive it directly.
  void Advance(float step, float speed);
  void Stagger();

  /// What the clips see now.
  anim::FigureMotion Motion() const;
  /// Bone `bone`'s frame in the object's space, posed as of the last advance; identity for a
  /// bone the skeleton lacks.
  const glm::mat4& BoneMatrix(int bone);
  float groundSpeed() const { return speed_; }
  float gait() const { return gait_; }

  void Fields(FieldList& fields) override;

 private:
  // The object's Animator is looked up once a frame and handed down.
  float AnimationStep(const Animator* anim);
  void Advance(const Animator* anim, float step, float speed);
  void MeasureSpeed();

  float speed_ = 0;
  float measured_ = 0;
  float gait_ = 0;
  float clock_ = 0;
  float stagger_ = -1;
  float lookTimer_ = 0;
  // The Animator's state and time at the last look, to tell how far it has run since.
  std::string lastState_;
  float lastStateTime_ = 0;
  // Distance and time gathered since speed was last worked out: crowds move at the physics rate,
  // so single frames see jumps and standstills.
  glm::vec3 lastPosition_{0.0f};
  bool placed_ = false;
  float gatheredDistance_ = 0;
  float gatheredTime_ = 0;
  bool dirty_ = true;
  std::array<glm::mat4, anim::kMaxBones> bones_{};
};

}  // namespace hr
