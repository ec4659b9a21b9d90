// The crowd step gives bit-identical agents whatever the thread count: the same seed, the same
// positions and velocities after any number of steps, agents joining and leaving included.
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"

namespace hr {
namespace {

constexpr int kPeople = 240;
// Two frames to a crowd step, so joins and leaves also come between steps.
constexpr double kFrame = 0.01;

struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Vec(const Vec3& v) { Bytes(&v, sizeof v); }
};

struct Scene {
  World world;
  std::vector<NavAgent*> agents;  // in creation order
  std::mt19937 random;
  int made = 0;

  Scene(int threads, std::uint32_t seed) : random(seed) {
    Log::SetEcho(false);
    world.SetFixedFrameStep(kFrame);
    Box({0, -0.5f, 0}, {80, 1, 80});
    for (int i = 0; i < 12; ++i) Box({Uniform(-25, 25), 1, Uniform(-25, 25)}, {3, 2, 3});
    NavigationSystem& nav = world.GetSystem<NavigationSystem>();
    nav.SetThreads(threads);
    EXPECT_EQ(nav.threads(), threads);
    EXPECT_TRUE(nav.Bake());
    for (int i = 0; i < kPeople; ++i) Add();
  }
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); }
  void Box(Vec3 at, Vec3 size) {
    GameObject& g = GameObject::Create("Box");
    g.transform().SetPosition(at);
    g.AddComponent<BoxCollider>().size = size;
  }
  // Spread over the field and sent to the far side, so the crowd crosses itself in the middle.
  void Add() {
    GameObject& g = GameObject::Create("Agent" + std::to_string(made++));
    const Vec3 at{Uniform(-35, 35), 0, Uniform(-35, 35)};
    g.transform().SetPosition(at);
    NavAgent& a = g.AddComponent<NavAgent>();
    a.speed = Uniform(2, 5);
    a.acceleration = 12;
    a.radius = 0.4f;
    a.SetDestination({-at.x, 0, -at.z});
    agents.push_back(&a);
  }
  std::uint64_t Digest() const {
    Hash h;
    for (const NavAgent* a : agents) {
      const bool on = a->gameObject().activeInHierarchy() && a->isOnNavMesh();
      h.Bytes(&on, sizeof on);
      if (!on) continue;
      h.Bytes(a->gameObject().name.data(), a->gameObject().name.size());
      h.Vec(a->transform().position());
      h.Vec(a->velocity());
    }
    return h.h;
  }
  // Every few frames someone is carried off by hand, held, let go, or sent somewhere close by, so
  // that agents arrive, stop and are re-placed while the rest walk.
  void Stir(int frame) {
    NavAgent& a = *agents[static_cast<std::size_t>((frame * 13) % kPeople)];
    switch (frame % 4) {
      case 0: a.transform().SetPosition(a.transform().position() + Vec3(3, 0, -2)); break;
      case 1: a.SetStopped(!a.isStopped()); break;
      default: a.SetDestination(a.transform().position() + Vec3(1.5f, 0, 1)); break;
    }
  }
  // Every few frames someone leaves, comes back or a newcomer joins.
  void Churn(int frame) {
    if (frame % 5 == 1) agents[static_cast<std::size_t>((frame * 7) % kPeople)]->gameObject().SetActive(false);
    if (frame % 5 == 3)
      agents[static_cast<std::size_t>(((frame - 10) * 7 + kPeople) % kPeople)]->gameObject().SetActive(true);
    if (frame % 9 == 4) Add();
  }
};

const int kChecked[] = {1, 2, 7, 60, 200};
const int kThreadCounts[] = {1, 2, 4, 15};

std::map<int, std::uint64_t> DigestsOfARun(int threads, bool churn, bool stir = false) {
  Scene s(threads, 20261225);
  std::map<int, std::uint64_t> digests;
  for (int frame = 1; frame <= 2 * 200; ++frame) {
    if (churn) s.Churn(frame);
    if (stir) s.Stir(frame);
    s.world.Frame();
    if (frame % 2 == 0)
      for (int step : kChecked)
        if (frame == 2 * step) digests[step] = s.Digest();
  }
  return digests;
}

TEST(CrowdDeterminism, TheSameSeedGivesTheSameCrowdWithAnyThreadCount) {
  for (const bool churn : {false, true}) {
    const auto reference = DigestsOfARun(1, churn);
    ASSERT_EQ(reference.size(), std::size(kChecked));
    for (int threads : kThreadCounts) {
      const auto got = DigestsOfARun(threads, churn);
      for (int step : kChecked)
        EXPECT_EQ(got.at(step), reference.at(step))
            << threads << " threads, step " << step << (churn ? ", agents joining and leaving" : "");
    }
  }
}

TEST(CrowdDeterminism, ArrivalsHoldsAndMovesByHandComeOutTheSameWithAnyThreadCount) {
  const auto reference = DigestsOfARun(1, true, true);
  ASSERT_EQ(reference.size(), std::size(kChecked));
  EXPECT_NE(reference, DigestsOfARun(1, true, false)) << "the stirring must change the run";
  for (int threads : kThreadCounts) {
    const auto got = DigestsOfARun(threads, true, true);
    for (int step : kChecked) EXPECT_EQ(got.at(step), reference.at(step)) << threads << " threads, step " << step;
  }
}

TEST(CrowdDeterminism, AgentsSentCloseByArriveAndHold) {
  Scene s(4, 99);
  for (int frame = 1; frame <= 120; ++frame) {
    s.Stir(frame * 2);  // sends and moves by hand only
    s.world.Frame();
  }
  for (int frame = 0; frame < 200; ++frame) s.world.Frame();
  int arrived = 0;
  for (std::size_t i = 0; i < s.agents.size(); ++i) {
    const NavAgent& a = *s.agents[i];
    if (glm::length(a.destination() - a.transform().position()) < 0.05f && glm::length(a.velocity()) == 0.0f) ++arrived;
  }
  EXPECT_GT(arrived, 20) << "agents sent 1.8 units away stand at their goals";
}

TEST(CrowdDeterminism, AnAgentBelowAnotherObjectWalksTheSameWithAnyThreadCount) {
  // Agents below other objects (one below a walking agent) take the one-thread road; it must
  // still give one answer.
  auto run = [](int threads) {
    Scene s(threads, 5);
    GameObject& carrier = s.agents[0]->gameObject();
    GameObject& rider = GameObject::Create("Rider", &carrier);
    rider.transform().localPosition = {0.0f, 0.0f, 1.0f};
    NavAgent& a = rider.AddComponent<NavAgent>();
    a.radius = 0.4f;
    a.SetDestination({10, 0, 10});
    s.agents.push_back(&a);
    for (int frame = 0; frame < 120; ++frame) s.world.Frame();
    EXPECT_TRUE(a.isOnNavMesh());
    return s.Digest();
  };
  const std::uint64_t one = run(1);
  for (int threads : {2, 4}) EXPECT_EQ(run(threads), one) << threads << " threads";
}

TEST(CrowdDeterminism, TheCrowdReallyMovesAndAvoidsSoTheHashesMeanSomething) {
  Scene s(4, 20261225);
  std::vector<Vec3> start;
  for (NavAgent* a : s.agents) start.push_back(a->transform().position());
  std::uint64_t previous = s.Digest();
  int changes = 0;
  float closest = 1e9f;
  for (int frame = 1; frame <= 400; ++frame) {
    s.world.Frame();
    if (frame % 20 == 0) {
      const std::uint64_t d = s.Digest();
      changes += d != previous;
      previous = d;
    }
  }
  EXPECT_EQ(changes, 20) << "every stretch of 20 frames changes the crowd";
  int moved = 0;
  for (std::size_t i = 0; i < s.agents.size(); ++i) {
    const Vec3 p = s.agents[i]->transform().position();
    moved += glm::length(p - start[i]) > 5.0f;
    for (std::size_t j = i + 1; j < s.agents.size(); ++j)
      closest = std::min(closest, glm::length(Vec2(p.x, p.z) - Vec2(s.agents[j]->transform().position().x,
                                                                    s.agents[j]->transform().position().z)));
  }
  EXPECT_GT(moved, kPeople * 9 / 10);
  // Radii of 0.4 touch at 0.8; a dense crossing squeezes them, but nobody walks through anyone.
  EXPECT_GT(closest, 0.15f);
}

TEST(CrowdDeterminism, AgentsThatLeaveAndJoinMidRunAllWalkOn) {
  // Leaving frees a place in the crowd and newcomers fill the freed places; all of them walk on.
  Scene s(8, 7);
  for (int i = 0; i < 10; ++i) s.agents[static_cast<std::size_t>(i * 3)]->gameObject().SetActive(false);
  s.world.Frame();
  for (int i = 0; i < 12; ++i) s.Add();
  for (int frame = 0; frame < 100; ++frame) s.world.Frame();
  int walking = 0;
  for (NavAgent* a : s.agents)
    if (a->gameObject().activeInHierarchy()) {
      EXPECT_TRUE(a->isOnNavMesh()) << a->gameObject().name;
      walking += glm::length(a->velocity()) > 0.1f || a->remainingDistance() < 0.05f;
    }
  EXPECT_EQ(s.world.GetSystem<NavigationSystem>().agentCount(), static_cast<std::size_t>(kPeople + 2));
  EXPECT_GT(walking, kPeople * 9 / 10);
}

TEST(CrowdDeterminism, ThreadCountsOutsideTheRangeAreClamped) {
  World world;
  NavigationSystem& nav = world.GetSystem<NavigationSystem>();
  struct Case {
    int asked, got;
  };
  for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{3, 3}, Case{64, 64}, Case{1000, 64}}) {
    nav.SetThreads(c.asked);
    EXPECT_EQ(nav.threads(), c.got) << c.asked;
  }
}

}  // namespace
}  // namespace hr
