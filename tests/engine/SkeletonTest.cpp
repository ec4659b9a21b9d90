#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace hr::anim {
namespace {

glm::vec3 Point(const glm::mat4& m, glm::vec3 p = glm::vec3(0.0f)) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " axis " << i;
}

// A leg hanging from a hip: thigh, shin and foot, each half a unit.
Skeleton Leg() { return Skeleton{{{-1, {0, 1, 0}, {}}, {0, {0, -0.5f, 0}, {}}, {1, {0, -0.5f, 0}, {}}}, {}}; }

TEST(Skeleton, JointChainsCarryEachBoneOnItsParent) {
  struct Case {
    const char* name;
    glm::vec3 hip, knee;  // turns [degrees]
    glm::vec3 root;
    glm::vec3 knee_at, ankle_at;
  };
  const float s = std::sqrt(0.5f) * 0.5f;  // half a unit at 45 degrees
  const Case cases[] = {
      {"at rest", {}, {}, {}, {0, 0.5f, 0}, {0, 0, 0}},
      // A hanging limb swings back for a positive pitch.
      {"thigh back", {90, 0, 0}, {}, {}, {0, 1, -0.5f}, {0, 1, -1}},
      {"thigh forward, knee folded back", {-45, 0, 0}, {90, 0, 0}, {}, {0, 1 - s, s}, {0, 1 - 2 * s, 0}},
      // A positive roll takes a hanging limb's end out to +x.
      {"leg out to the side", {0, 0, 90}, {}, {}, {0.5f, 1, 0}, {1, 1, 0}},
      {"the whole leg lifted", {}, {}, {0, 0.25f, 0}, {0, 0.75f, 0}, {0, 0.25f, 0}},
  };
  const Skeleton leg = Leg();
  ASSERT_TRUE(leg.Valid());
  for (const Case& c : cases) {
    Pose pose;
    pose.root = c.root;
    pose.angles[0] = c.hip;
    pose.angles[1] = c.knee;
    std::vector<glm::mat4> frames(3);
    Solve(leg, pose, frames);
    ExpectNear(Point(frames[1]), c.knee_at, c.name);
    ExpectNear(Point(frames[2]), c.ankle_at, c.name);
    // Bones stay their length whatever the pose.
    EXPECT_NEAR(glm::distance(Point(frames[0]), Point(frames[1])), 0.5f, 1e-4f) << c.name;
    EXPECT_NEAR(glm::distance(Point(frames[1]), Point(frames[2])), 0.5f, 1e-4f) << c.name;
  }
}

TEST(Skeleton, RestTurnsAndTheWholeFigureLeanCompose) {
  // A horn turned out 90 degrees at rest, its tip curled back up 90: the tip points up again.
  const Skeleton horn{{{-1, {0, 0, 0}, {0, 0, -90}}, {0, {0, 1, 0}, {0, 0, 90}}}, {}};
  std::vector<glm::mat4> frames(2);
  Solve(horn, Pose{}, frames);
  ExpectNear(Point(frames[1]), {1, 0, 0}, "the tip's joint lies out along x");
  ExpectNear(Point(frames[1], {0, 1, 0}), {1, 1, 0}, "the tip points up");
  // Leaning the figure turns it about its root joint, which stays put.
  Pose lean;
  lean.lean = {0, 0, 90};
  const Skeleton body{{{-1, {0, 1, 0}, {}}, {0, {0, 1, 0}, {}}}, {}};
  Solve(body, lean, frames);
  ExpectNear(Point(frames[0]), {0, 1, 0}, "root joint");
  ExpectNear(Point(frames[1]), {-1, 1, 0}, "child tipped over");
}

TEST(Skeleton, TheGroundHoldsUpItsContactsAndNothingElse) {
  Skeleton leg = Leg();
  leg.contacts = {{2, {0, 0, 0.1f}}, {2, {0, 0, -0.1f}}};
  ASSERT_TRUE(leg.Valid());
  std::vector<glm::mat4> frames(3);
  struct Case {
    const char* name;
    float rootY;
    float footY;  // the ankle's height once solved
  };
  for (const Case& c :
       {Case{"pushed into the ground", -0.3f, 0.0f}, Case{"a hop", 0.4f, 0.4f}, Case{"standing", 0, 0}}) {
    Pose pose;
    pose.root.y = c.rootY;
    Solve(leg, pose, frames);
    EXPECT_NEAR(Point(frames[2]).y, c.footY, 1e-4f) << c.name;
    // The whole figure moves together.
    EXPECT_NEAR(Point(frames[0]).y - Point(frames[2]).y, 1.0f, 1e-4f) << c.name;
  }
  // A foot tipped forward rests on its toe.
  Pose tipped;
  tipped.angles[2] = {-60, 0, 0};
  Solve(leg, tipped, frames);
  EXPECT_NEAR(std::min(Point(frames[2], {0, 0, 0.1f}).y, Point(frames[2], {0, 0, -0.1f}).y), 0.0f, 1e-4f);
  leg.contacts = {{5, {0, 0, 0}}};
  EXPECT_FALSE(leg.Valid()) << "a contact on a bone it lacks";
}

TEST(Skeleton, BlendsAreWeightedJointByJoint) {
  Pose a, b;
  a.angles[3] = {10, 0, 0};
  b.angles[3] = {30, 20, 0};
  a.root = {0, 0, 0};
  b.root = {0, 1, 0};
  const struct {
    float w;
    float x, y, rootY;
  } cases[] = {{0, 10, 0, 0}, {0.25f, 15, 5, 0.25f}, {1, 30, 20, 1}, {2, 30, 20, 1}, {-1, 10, 0, 0}, {NAN, 10, 0, 0}};
  for (const auto& c : cases) {
    const Pose m = Blend(a, b, c.w);
    EXPECT_NEAR(m.angles[3].x, c.x, 1e-4f) << c.w;
    EXPECT_NEAR(m.angles[3].y, c.y, 1e-4f) << c.w;
    EXPECT_NEAR(m.root.y, c.rootY, 1e-4f) << c.w;
  }
  Pose sum;
  AddScaled(sum, a, 0.5f);
  AddScaled(sum, b, 0.5f);
  EXPECT_NEAR(sum.angles[3].x, 20, 1e-4f);
  AddScaled(sum, b, NAN);
  EXPECT_NEAR(sum.angles[3].x, 20, 1e-4f) << "a bad weight adds nothing";
}

TEST(Skeleton, ABrokenSkeletonStandsAtRestInsteadOfReadingAstray) {
  std::vector<glm::mat4> frames(2, glm::mat4(2.0f));
  const Skeleton loops{{{1, {0, 1, 0}, {}}, {0, {0, 1, 0}, {}}}, {}};  // a parent after its child
  EXPECT_FALSE(loops.Valid());
  Solve(loops, Pose{}, frames);
  EXPECT_EQ(frames[0], glm::mat4(1.0f));
  EXPECT_EQ(frames[1], glm::mat4(1.0f));
  EXPECT_FALSE((Skeleton{{{-1, {NAN, 0, 0}, {}}}, {}}.Valid()));
  EXPECT_FALSE((Skeleton{std::vector<Bone>(kMaxBones + 1), {}}.Valid()));
  // A pose gone wrong does not spread through the figure.
  Pose bad;
  bad.root = {NAN, 0, 0};
  bad.angles[0] = {INFINITY, 0, 0};
  Solve(Leg(), bad, frames);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(frames[1][c][r]));
}

}  // namespace
}  // namespace hr::anim
