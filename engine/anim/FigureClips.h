// The clips of the game's two rigs, bulls and people (the on-foot runner shares the people's):
// joint angles as functions of a gait cycle, a state's phase or a timer, blended by the
// figure's speed and state. Pure maths, so tests can read every pose.
#pragma once
#include <string_view>

#include "engine/anim/Skeleton.h"

namespace hr::anim {

enum class FigureRig { Bull, Person };

/// The bull rig's bones, in skeleton order. Legs are upper, lower, hoof; front legs first.
enum BullBone : int {
  kBullBody,
  kBullNeck,
  kBullHead,
  kBullHornL,
  kBullHornTipL,
  kBullHornR,
  kBullHornTipR,
  kBullEarL,
  kBullEarR,
  kBullFrontUpperL,
  kBullFrontLowerL,
  kBullFrontHoofL,
  kBullFrontUpperR,
  kBullFrontLowerR,
  kBullFrontHoofR,
  kBullBackUpperL,
  kBullBackLowerL,
  kBullBackHoofL,
  kBullBackUpperR,
  kBullBackLowerR,
  kBullBackHoofR,
  kBullTail,
  kBullTailTip,
  kBullBoneCount
};

/// The people's rig (the runner's too): hips are the root; limbs hang from their joints.
enum PersonBone : int {
  kPersonHips,
  kPersonChest,
  kPersonHead,
  kPersonUpperArmL,
  kPersonForearmL,
  kPersonUpperArmR,
  kPersonForearmR,
  kPersonThighL,
  kPersonShinL,
  kPersonThighR,
  kPersonShinR,
  kPersonBoneCount
};

int BoneCount(FigureRig rig);

/// What a figure is doing, as its clips see it.
struct FigureMotion {
  std::string_view state;  ///< the Animator's state: idle, walk, run, hit, die, celebrate
  float phase = 0;         ///< share of the state's clip played [0, 1]
  float stateTime = 0;     ///< seconds of animation time in the state [>= 0]
  float speed = 0;         ///< over the ground, in the figure's own units per second [>= 0]
  float gait = 0;          ///< where the stride cycle is [0, 1)
  float clock = 0;         ///< seconds of animation time, for idle motion
  float lookBack = 0;      ///< weight of a glance back over the shoulder [0, 1]
  float lookSide = 1;      ///< which shoulder: +1 right, -1 left
  float stagger = -1;      ///< seconds since a stagger began; below 0: none
  bool panic = true;       ///< people flail their arms as they flee; the runner does not
};

/// How much of each clip goes into a pose. Locomotion (idle, walk, run) sums to 1 before the
/// full-body clips (fall, celebrate) take over; charge, stagger and lookBack are layers on top.
struct ClipWeights {
  float idle = 0, walk = 0, run = 0;
  float charge = 0, stagger = 0, lookBack = 0;
  float fall = 0, celebrate = 0;
};

/// The speed a state moves at when the figure itself stands still (an animator told to run on
/// the spot still runs). [units per second]
float NominalSpeed(FigureRig rig, std::string_view state);
/// Length of one stride cycle (each foot down once) at a speed: longer strides as it speeds up,
/// and a quicker cadence too. [units, > 0]
float StrideLength(FigureRig rig, float speed);
/// How long a stagger lasts. [seconds]
inline constexpr float kStaggerSeconds = 0.7f;

ClipWeights WeightsFor(FigureRig rig, const FigureMotion& motion);
/// The figure's pose: every clip at its weight.
Pose PoseFor(FigureRig rig, const FigureMotion& motion);

/// The clips one by one, for tests and for PoseFor. Cycle clips take the gait phase and a
/// strength (1 at their own pace); one-shots their phase [0, 1].
Pose BullIdle(float clock);
Pose BullWalk(float gait);
Pose BullGallop(float gait, float strength);
Pose BullCharge(float phase);
Pose BullStagger(float seconds);
Pose BullFall(float phase);
Pose PersonIdle(float clock);
Pose PersonRun(float gait, float strength, bool panic);
Pose PersonLookBack(float side);
Pose PersonStagger(float seconds);
Pose PersonFall(float phase);
Pose PersonCelebrate(float phase);

}  // namespace hr::anim
