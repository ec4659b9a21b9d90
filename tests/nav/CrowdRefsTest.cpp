// A crowd on a mesh whose polygons all pass its filter trusts the references its own queries
// gave instead of looking them up every step; it must walk exactly as one that looks them up.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <DetourCommon.h>
#include <gtest/gtest.h>

#include "engine/nav/Crowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/WorkerPool.h"

namespace hr {
namespace {

NavSource Box(Vec3 half, Vec3 at, bool obstacle) {
  NavSource s;
  s.shape.shape = ShapeDesc::Box(half);
  s.shape.position = at;
  s.obstacle = obstacle;
  return s;
}

std::unique_ptr<NavMesh> Field() {
  std::vector<NavSource> sources = {Box({30, 0.5f, 30}, {0, -0.5f, 0}, false)};
  for (int i = 0; i < 6; ++i)
    sources.push_back(
        Box({1.5f, 1, 1.5f}, {-15.0f + 6.0f * static_cast<float>(i), 1, i % 2 == 0 ? -4.0f : 4.0f}, true));
  std::string error;
  auto mesh = NavMesh::Bake(sources, NavBakeSettings{}, error);
  EXPECT_NE(mesh, nullptr) << error;
  return mesh;
}

constexpr int kAgents = 80;
constexpr dtPolyRef kNoSuchPolygon = 0xdeadbeefu;

// Two rows that cross each other through the obstacles; agent 0 is sent with a reference no
// polygon has, which the crowd must replace by the nearest polygon's.
void Populate(Crowd& crowd, const NavMesh& mesh) {
  CrowdAgentParams p;
  p.radius = 0.4f;
  p.maxSpeed = 3.5f;
  p.collisionQueryRange = 2.0f;
  for (int i = 0; i < kAgents; ++i) {
    const float x = -24.0f + 0.6f * static_cast<float>(i);
    const float z = i % 2 == 0 ? -20.0f : 20.0f;
    const Vec3 from{x, 0, z};
    const int slot = crowd.Add(&from.x, p);
    ASSERT_EQ(slot, i);
    Vec3 goal{-x, 0, -z}, on;
    const dtPolyRef ref = mesh.NearestPoly(goal, Vec3(0.5f, 1.0f, 0.5f), &on);
    ASSERT_NE(ref, 0u);
    ASSERT_TRUE(crowd.RequestMoveTarget(slot, i == 0 ? kNoSuchPolygon : ref, &on.x));
  }
}

TEST(CrowdRefs, TrustingTheMeshWalksExactlyAsLookingEveryReferenceUp) {
  auto mesh = Field();
  ASSERT_NE(mesh, nullptr);
  auto trusting = Crowd::Create(kAgents, 2.0f, *mesh->mesh());
  auto checking = Crowd::Create(kAgents, 2.0f, *mesh->mesh());
  ASSERT_NE(trusting, nullptr);
  ASSERT_NE(checking, nullptr);
  checking->RecheckRefsEveryStep();
  EXPECT_TRUE(trusting->refsStayValid());
  EXPECT_FALSE(checking->refsStayValid());
  Populate(*trusting, *mesh);
  Populate(*checking, *mesh);

  WorkerPool one(1), four(4);
  float walked = 0;
  for (int step = 1; step <= 400; ++step) {
    trusting->Update(0.02f, step % 2 ? one : four);
    checking->Update(0.02f, one);
    for (int i = 0; i < kAgents; ++i) {
      const CrowdAgent& a = trusting->agent(i);
      const CrowdAgent& b = checking->agent(i);
      ASSERT_EQ(std::memcmp(a.npos, b.npos, sizeof a.npos), 0) << "agent " << i << " step " << step;
      ASSERT_EQ(std::memcmp(a.vel, b.vel, sizeof a.vel), 0) << "agent " << i << " step " << step;
      ASSERT_EQ(a.targetRef, b.targetRef) << "agent " << i << " step " << step;
      ASSERT_EQ(a.targetState, b.targetState) << "agent " << i << " step " << step;
    }
    walked += dtVlen(trusting->agent(kAgents / 2).vel) * 0.02f;
  }
  // The comparison means something only if the crowd walked and the bad target was mended.
  EXPECT_GT(walked, 20.0f);
  EXPECT_NE(trusting->agent(0).targetRef, kNoSuchPolygon);
  EXPECT_NE(trusting->agent(0).targetRef, 0u);
  EXPECT_EQ(trusting->agent(0).targetState, CrowdTarget::Valid);
}

// A target asked for again after a good one is looked up again: trust is per target.
TEST(CrowdRefs, ABadTargetAskedForLaterIsStillMended) {
  auto mesh = Field();
  ASSERT_NE(mesh, nullptr);
  auto crowd = Crowd::Create(4, 2.0f, *mesh->mesh());
  ASSERT_NE(crowd, nullptr);
  ASSERT_TRUE(crowd->refsStayValid());
  CrowdAgentParams p;
  p.radius = 0.4f;
  const Vec3 from{0, 0, -20};
  ASSERT_EQ(crowd->Add(&from.x, p), 0);
  Vec3 goal{0, 0, 20}, on;
  const dtPolyRef good = mesh->NearestPoly(goal, Vec3(0.5f, 1.0f, 0.5f), &on);
  ASSERT_NE(good, 0u);
  WorkerPool pool(1);
  ASSERT_TRUE(crowd->RequestMoveTarget(0, good, &on.x));
  for (int i = 0; i < 10; ++i) crowd->Update(0.02f, pool);
  EXPECT_EQ(crowd->agent(0).targetRef, good);
  ASSERT_TRUE(crowd->RequestMoveTarget(0, kNoSuchPolygon, &on.x));
  crowd->Update(0.02f, pool);
  EXPECT_EQ(crowd->agent(0).targetRef, good);
  EXPECT_EQ(crowd->agent(0).targetState, CrowdTarget::Valid);
}

}  // namespace
}  // namespace hr
