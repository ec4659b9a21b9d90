#include "engine/anim/FigureClips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hr::anim {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

float Clamp01(float t) { return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f; }
float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}
float Ramp(float a, float b, float x) { return Smooth((x - a) / (b - a)); }
float Wrap(float t) { return std::isfinite(t) ? t - std::floor(t) : 0.0f; }

// Angles on a bone: x pitches (a hanging limb swings back for +, an upright one leans forward),
// y turns, z rolls (a hanging limb's end goes to +x for +).
void Set(Pose& p, int bone, float x, float y = 0, float z = 0) { p.angles[static_cast<std::size_t>(bone)] = {x, y, z}; }
void Add(Pose& p, int bone, float x, float y = 0, float z = 0) {
  p.angles[static_cast<std::size_t>(bone)] += glm::vec3(x, y, z);
}

// One leg's stride at cycle point q: the upper part sweeps back while the hoof is down and swings
// forward with the lower part folded. fold > 0 folds the lower part backward (front knees), < 0
// forward (hocks).
void Stride(Pose& p, int upper, float q, float sweep, float fold) {
  const float a = kTau * Wrap(q);
  const float swing = sweep * std::sin(a);
  const float tuck = std::max(0.0f, -std::cos(a));
  Add(p, upper, swing);
  Add(p, upper + 1, fold * tuck);
  // Flat on the ground while it carries the weight; flicked up as it leaves.
  Add(p, upper + 2, -(swing + fold * tuck) * (1 - tuck) + 0.3f * fold * tuck);
}

struct Point {
  float speed, stride;
};
// Stride lengths by speed, read between the points; past the last the stride stays.
constexpr Point kBullStrides[] = {{0.0f, 1.0f}, {1.5f, 1.4f}, {4.0f, 2.1f}, {6.0f, 2.6f}, {10.0f, 3.5f}, {14.0f, 4.2f}};
constexpr Point kPersonStrides[] = {{0.0f, 1.0f}, {1.5f, 1.5f}, {4.0f, 2.5f}, {6.0f, 3.2f}, {9.0f, 4.0f}};

template <std::size_t N>
float Read(const Point (&table)[N], float speed) {
  if (!(speed > table[0].speed)) return table[0].stride;
  for (std::size_t i = 1; i < N; ++i) {
    if (speed <= table[i].speed) {
      const float t = (speed - table[i - 1].speed) / (table[i].speed - table[i - 1].speed);
      return table[i - 1].stride + t * (table[i].stride - table[i - 1].stride);
    }
  }
  return table[N - 1].stride;
}

}  // namespace

int BoneCount(FigureRig rig) {
  return rig == FigureRig::Bull ? static_cast<int>(kBullBoneCount) : static_cast<int>(kPersonBoneCount);
}

float NominalSpeed(FigureRig rig, std::string_view state) {
  if (rig == FigureRig::Bull) {
    if (state == "walk") return 1.5f;
    if (state == "run" || state == "hit") return 6.0f;
    return 0;
  }
  return state == "run" ? 4.0f : 0.0f;
}

float StrideLength(FigureRig rig, float speed) {
  return rig == FigureRig::Bull ? Read(kBullStrides, speed) : Read(kPersonStrides, speed);
}

// ---- bulls ------------------------------------------------------------------------------------

Pose BullIdle(float clock) {
  Pose p;
  const float t = std::isfinite(clock) ? clock : 0.0f;
  // Breathing, a slow look about, a swishing tail and flicking ears.
  p.root.y = 0.012f * std::sin(kTau * t / 2.6f);
  Set(p, kBullNeck, 6 + 4 * std::sin(kTau * t / 5.0f), 5 * std::sin(kTau * t / 7.0f));
  Set(p, kBullHead, 3 * std::sin(kTau * t / 3.0f));
  Set(p, kBullTail, 8, 0, 18 * std::sin(kTau * t / 1.8f));
  Set(p, kBullTailTip, 0, 0, 22 * std::sin(kTau * t / 1.8f - 0.8f));
  const float flick = std::pow(std::max(0.0f, std::sin(kTau * t / 3.7f)), 12.0f);
  Set(p, kBullEarL, 0, 0, -25 * flick);
  Set(p, kBullEarR, 0, 0, 25 * std::pow(std::max(0.0f, std::sin(kTau * t / 4.3f + 1.0f)), 12.0f));
  return p;
}

Pose BullWalk(float gait) {
  Pose p;
  const float g = Wrap(gait);
  // Four beats: left hind, left fore, right hind, right fore.
  Stride(p, kBullBackUpperL, g, 18, -30);
  Stride(p, kBullFrontUpperL, g + 0.75f, 18, 35);
  Stride(p, kBullBackUpperR, g + 0.5f, 18, -30);
  Stride(p, kBullFrontUpperR, g + 0.25f, 18, 35);
  p.root.y = 0.02f * std::cos(2 * kTau * g);
  Set(p, kBullNeck, 4 * std::sin(2 * kTau * g));
  Set(p, kBullTail, 10, 0, 8 * std::sin(kTau * g));
  return p;
}

Pose BullGallop(float gait, float strength) {
  Pose p;
  const float g = Wrap(gait);
  const float s = std::isfinite(strength) ? std::clamp(strength, 0.3f, 1.3f) : 1.0f;
  // Hind legs land close together, then the fore legs half a stride later.
  Stride(p, kBullBackUpperL, g, 34 * s, -60);
  Stride(p, kBullBackUpperR, g + 0.1f, 34 * s, -60);
  Stride(p, kBullFrontUpperL, g + 0.5f, 38 * s, 75);
  Stride(p, kBullFrontUpperR, g + 0.6f, 38 * s, 75);
  // The body rocks over the legs and leaves the ground once a stride.
  const float a = kTau * g;
  p.lean.x = 6 * s * std::sin(a + 0.6f);
  p.root.y = 0.09f * s * std::max(0.0f, std::sin(a - 0.4f));
  Set(p, kBullNeck, 4 - 10 * s * std::sin(a + 0.6f));
  Set(p, kBullHead, 6 * s * std::sin(a));
  // The tail streams out behind.
  Set(p, kBullTail, 15 * s + 6 * std::sin(a), 0, 6 * std::sin(a));
  Set(p, kBullTailTip, 20 * s);
  Set(p, kBullEarL, -20 * s);
  Set(p, kBullEarR, -20 * s);
  return p;
}

Pose BullCharge(float phase) {
  Pose p;
  const float t = Clamp01(phase);
  // Down fast, held through the blow, back up.
  const float e = Ramp(0.0f, 0.22f, t) * (1 - Ramp(0.7f, 1.0f, t));
  p.lean.x = 5 * e;
  Set(p, kBullNeck, 28 * e);
  Set(p, kBullHead, 26 * e);
  // A toss of the horns at the end of the thrust.
  Add(p, kBullHead, -30 * Ramp(0.45f, 0.6f, t) * (1 - Ramp(0.6f, 0.85f, t)));
  Set(p, kBullFrontUpperL, -14 * e);
  Set(p, kBullFrontUpperR, -14 * e);
  Set(p, kBullBackUpperL, 16 * e);
  Set(p, kBullBackUpperR, 16 * e);
  Set(p, kBullTail, 8 * e);
  Set(p, kBullEarL, -30 * e);
  Set(p, kBullEarR, -30 * e);
  return p;
}

Pose BullStagger(float seconds) {
  Pose p;
  const float t = Clamp01(seconds / kStaggerSeconds);
  const float fade = 1 - Smooth(t);
  const float a = 3 * kTau * t;
  // Reels from side to side, shaking the head, legs braced apart.
  p.lean.z = 4 * fade * std::sin(a);
  p.lean.x = -4 * fade;
  p.root.x = 0.03f * fade * std::sin(a);
  Set(p, kBullNeck, 6 * fade, 5 * fade * std::sin(a + 1.2f));
  Set(p, kBullHead, 0, 0, 10 * fade * std::sin(2 * a));
  Set(p, kBullFrontUpperL, -8 * fade, 0, -9 * fade);
  Set(p, kBullFrontUpperR, -8 * fade, 0, 9 * fade);
  Set(p, kBullBackUpperL, 6 * fade, 0, -7 * fade);
  Set(p, kBullBackUpperR, 6 * fade, 0, 7 * fade);
  return p;
}

Pose BullFall(float phase) {
  Pose p;
  const float t = Clamp01(phase);
  // Knees buckle, then it rolls over onto its flank and lies still, legs out stiff.
  const float buckle = Ramp(0.0f, 0.3f, t) * (1 - 0.7f * Ramp(0.35f, 0.7f, t));
  const float roll = Ramp(0.18f, 0.62f, t);
  p.lean.z = 84 * roll;
  p.root.y = -0.18f * buckle - 0.42f * roll;
  p.root.x = -0.2f * roll;
  Set(p, kBullFrontUpperL, -25 * buckle - 10 * roll);
  Set(p, kBullFrontLowerL, 95 * buckle);
  Set(p, kBullFrontUpperR, -25 * buckle + 12 * roll);
  Set(p, kBullFrontLowerR, 95 * buckle);
  Set(p, kBullBackUpperL, 25 * buckle + 10 * roll);
  Set(p, kBullBackLowerL, -80 * buckle);
  Set(p, kBullBackUpperR, 25 * buckle - 14 * roll);
  Set(p, kBullBackLowerR, -80 * buckle);
  Set(p, kBullNeck, 25 * buckle - 10 * roll, 0, -20 * roll);
  Set(p, kBullHead, 15 * roll);
  Set(p, kBullTail, -5 * roll);
  Set(p, kBullEarL, 30 * roll);
  Set(p, kBullEarR, 30 * roll);
  return p;
}

// ---- people -----------------------------------------------------------------------------------

Pose PersonIdle(float clock) {
  Pose p;
  const float t = std::isfinite(clock) ? clock : 0.0f;
  p.root.y = 0.006f * std::sin(kTau * t / 3.0f);
  Set(p, kPersonChest, 1.5f * std::sin(kTau * t / 3.0f));
  Set(p, kPersonHead, 3 * std::sin(kTau * t / 4.0f), 20 * std::sin(kTau * t / 6.5f));
  Set(p, kPersonUpperArmL, 4 * std::sin(kTau * t / 3.0f), 0, -4);
  Set(p, kPersonUpperArmR, -4 * std::sin(kTau * t / 3.0f), 0, 4);
  Set(p, kPersonForearmL, -12);
  Set(p, kPersonForearmR, -12);
  Set(p, kPersonShinL, 3);
  Set(p, kPersonShinR, 3);
  return p;
}

Pose PersonRun(float gait, float strength, bool panic) {
  Pose p;
  const float g = Wrap(gait);
  const float s = std::isfinite(strength) ? std::clamp(strength, 0.3f, 1.3f) : 1.0f;
  const float a = kTau * g;
  // Thighs sweep back while the foot is down, shins fold as the leg comes through.
  Set(p, kPersonThighL, 34 * s * std::sin(a));
  Set(p, kPersonThighR, 34 * s * std::sin(a + std::numbers::pi_v<float>));
  Set(p, kPersonShinL, 12 + 85 * s * std::max(0.0f, -std::cos(a)));
  Set(p, kPersonShinR, 12 + 85 * s * std::max(0.0f, std::cos(a)));
  // Two footfalls a cycle, each lifting the body; leaning into the run.
  p.root.y = 0.06f * s * std::fabs(std::sin(a));
  p.lean.x = 8 * s;
  Set(p, kPersonChest, 6 * s, 9 * s * std::sin(a));
  Set(p, kPersonHead, -8 * s, -7 * s * std::sin(a));
  if (panic) {
    // Fleeing: arms thrown up and about, elbows loose.
    Set(p, kPersonUpperArmL, -50 * s * std::sin(a) - 25, 0, -7);
    Set(p, kPersonUpperArmR, 50 * s * std::sin(a) - 25, 0, 7);
    Set(p, kPersonForearmL, -55 + 20 * std::sin(a));
    Set(p, kPersonForearmR, -55 - 20 * std::sin(a));
  } else {
    // A runner's drive: arms tight, elbows at a right angle.
    Set(p, kPersonUpperArmL, -45 * s * std::sin(a), 0, -6);
    Set(p, kPersonUpperArmR, 45 * s * std::sin(a), 0, 6);
    Set(p, kPersonForearmL, -85);
    Set(p, kPersonForearmR, -85);
  }
  return p;
}

Pose PersonLookBack(float side) {
  Pose p;
  const float s = side < 0 ? -1.0f : 1.0f;
  // The head does most of the turn to see behind, the chest a little; chin up.
  Set(p, kPersonChest, -4, 12 * s);
  Set(p, kPersonHead, -6, 75 * s);
  return p;
}

Pose PersonStagger(float seconds) {
  Pose p;
  const float t = Clamp01(seconds / kStaggerSeconds);
  const float e = Ramp(0.0f, 0.12f, t) * (1 - Smooth(t));
  // Knocked back a step: body reels, arms fly up.
  p.lean.x = -8 * e;
  p.lean.z = 5 * e * std::sin(2 * kTau * t);
  Set(p, kPersonHead, -8 * e);
  Set(p, kPersonUpperArmL, -25 * e, 0, -8 * e);
  Set(p, kPersonUpperArmR, -25 * e, 0, 8 * e);
  Set(p, kPersonForearmL, -20 * e);
  Set(p, kPersonForearmR, -20 * e);
  Set(p, kPersonThighL, -15 * e);
  Set(p, kPersonShinL, 20 * e);
  return p;
}

Pose PersonFall(float phase) {
  Pose p;
  const float t = Clamp01(phase);
  // Flung up and backwards with limbs flying, then flat on the back, arms out.
  const float fling = Ramp(0.0f, 0.18f, t);
  const float down = Ramp(0.2f, 0.5f, t);
  const float settle = Ramp(0.5f, 0.75f, t);
  const float air = std::sin(std::numbers::pi_v<float> * Clamp01(t / 0.42f));
  p.lean.x = -40 * fling - 48 * down;
  p.root.y = 0.55f * air - 0.72f * down;
  p.root.z = -0.25f * fling;
  const float flail = (1 - settle) * std::sin(3 * kTau * t);
  Set(p, kPersonUpperArmL, -150 * fling * (1 - settle) - 20 * settle, 0, -35 * fling - 50 * settle + 20 * flail);
  Set(p, kPersonUpperArmR, -150 * fling * (1 - settle) - 20 * settle, 0, 35 * fling + 50 * settle - 20 * flail);
  Set(p, kPersonForearmL, -30 * fling);
  Set(p, kPersonForearmR, -30 * fling);
  Set(p, kPersonThighL, -55 * fling * (1 - settle) - 15 * settle + 15 * flail);
  Set(p, kPersonThighR, -35 * fling * (1 - settle) - 5 * settle - 15 * flail);
  Set(p, kPersonShinL, 50 * fling * (1 - settle) + 25 * settle);
  Set(p, kPersonShinR, 30 * fling * (1 - settle) + 10 * settle);
  Set(p, kPersonChest, -6 * fling);
  Set(p, kPersonHead, -25 * fling + 15 * settle, 35 * settle);
  return p;
}

Pose PersonCelebrate(float phase) {
  Pose p;
  const float t = Wrap(phase);
  // Two jumps a cycle with both arms up, waving.
  const float hop = std::fabs(std::sin(2 * kTau * t));
  p.root.y = 0.32f * hop;
  Set(p, kPersonChest, -6);
  Set(p, kPersonHead, -14, 12 * std::sin(kTau * t));
  const float wave = 6 * std::sin(4 * kTau * t);
  Set(p, kPersonUpperArmL, -165, 0, -8 + wave);
  Set(p, kPersonUpperArmR, -165, 0, 8 + wave);
  Set(p, kPersonForearmL, -25);
  Set(p, kPersonForearmR, -25);
  Set(p, kPersonThighL, -35 * hop);
  Set(p, kPersonThighR, -35 * hop);
  Set(p, kPersonShinL, 60 * hop);
  Set(p, kPersonShinR, 60 * hop);
  return p;
}

// ---- blending ---------------------------------------------------------------------------------

ClipWeights WeightsFor(FigureRig rig, const FigureMotion& m) {
  ClipWeights w;
  const float speed = std::max(std::isfinite(m.speed) ? m.speed : 0.0f, NominalSpeed(rig, m.state));
  if (rig == FigureRig::Bull) {
    const float moving = Ramp(0.15f, 1.0f, speed);
    w.run = moving * Ramp(2.5f, 4.5f, speed);
    w.walk = moving - w.run;
    w.idle = 1 - moving;
  } else {
    w.run = Ramp(0.15f, 1.2f, speed);
    w.idle = 1 - w.run;
  }
  if (m.state == "hit" && rig == FigureRig::Bull) {
    const float t = Clamp01(m.phase);
    w.charge = Ramp(0.0f, 0.22f, t) * (1 - Ramp(0.7f, 1.0f, t));
  }
  if (m.stagger >= 0 && m.stagger < kStaggerSeconds) w.stagger = 1;
  if (rig == FigureRig::Person && m.state == "run") w.lookBack = Clamp01(m.lookBack) * w.run;
  // The full-body clips blend in over the first moments of their state, so nothing snaps.
  if (m.state == "die") w.fall = Ramp(0.0f, 0.08f, m.phase);
  if (m.state == "celebrate" && rig == FigureRig::Person) w.celebrate = Ramp(0.0f, 0.15f, m.stateTime);
  const float rest = 1 - std::max(w.fall, w.celebrate);
  w.idle *= rest;
  w.walk *= rest;
  w.run *= rest;
  w.lookBack *= rest;
  if (w.fall > 0) w.charge = w.stagger = 0;
  return w;
}

Pose PoseFor(FigureRig rig, const FigureMotion& m) {
  const ClipWeights w = WeightsFor(rig, m);
  const float speed = std::max(std::isfinite(m.speed) ? m.speed : 0.0f, NominalSpeed(rig, m.state));
  Pose pose;
  if (rig == FigureRig::Bull) {
    if (w.idle > 0) AddScaled(pose, BullIdle(m.clock), w.idle);
    if (w.walk > 0) AddScaled(pose, BullWalk(m.gait), w.walk);
    if (w.run > 0) AddScaled(pose, BullGallop(m.gait, 0.75f + 0.05f * speed), w.run);
    if (w.charge > 0) AddScaled(pose, BullCharge(m.phase), 1.0f);
    if (w.stagger > 0) AddScaled(pose, BullStagger(m.stagger), w.stagger);
    if (w.fall > 0) AddScaled(pose, BullFall(m.phase), w.fall);
  } else {
    if (w.idle > 0) AddScaled(pose, PersonIdle(m.clock), w.idle);
    if (w.run > 0) AddScaled(pose, PersonRun(m.gait, 0.6f + 0.1f * speed, m.panic), w.run);
    if (w.lookBack > 0) AddScaled(pose, PersonLookBack(m.lookSide), w.lookBack);
    if (w.stagger > 0) AddScaled(pose, PersonStagger(m.stagger), w.stagger);
    if (w.fall > 0) AddScaled(pose, PersonFall(m.phase), w.fall);
    if (w.celebrate > 0) AddScaled(pose, PersonCelebrate(m.phase), w.celebrate);
  }
  return pose;
}

}  // namespace hr::anim
