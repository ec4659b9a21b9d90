// The crowd step gives bit-identical agents whatever the thread count: the same seed, the same
// positions and velocities after any number of steps, agents joining and leaving included.
#include <cmath>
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
#include "engine/physics/PhysicsSystem.h"
#include "engine/time/Time.h"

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

// Hashes every contact its object hears, in the order heard.
class Ears final : public Component {
  HR_COMPONENT(Ears)

 public:
  Hash heard;
  int triggers = 0;
  int collisions = 0;
  void OnTriggerEnter(Collider& o) override { Hear(1, o, triggers); }
  void OnTriggerExit(Collider& o) override { Hear(2, o, triggers); }
  void OnCollisionEnter(Collider& o) override { Hear(3, o, collisions); }
  void OnCollisionExit(Collider& o) override { Hear(4, o, collisions); }

 private:
  void Hear(int kind, Collider& o, int& count) {
    heard.Bytes(&kind, sizeof kind);
    heard.Bytes(o.gameObject().name.data(), o.gameObject().name.size());
    ++count;
  }
};

// Sweeps a trigger back and forth across the field.
class Sweeper final : public Component {
  HR_COMPONENT(Sweeper)

 public:
  void Update() override {
    const float t = static_cast<float>(Time::time);
    transform().SetPosition({30.0f * std::sin(t * 0.7f), 0.0f, 30.0f * std::cos(t * 0.3f)});
  }
};

// Enough bodies that the physics step splits its loops over the threads it borrows: half of
// the people solid (pushed out of the boxes they press on), half triggers, a moving trigger
// among them and trigger zones on the ground.
struct BodiesScene {
  World world;
  std::vector<GameObject*> people;
  std::mt19937 random{20261225};

  explicit BodiesScene(int threads) {
    Log::SetEcho(false);
    world.SetFixedFrameStep(Time::fixedDeltaTime);
    Box("Ground", {0, -0.5f, 0}, {90, 1, 90}, false);
    for (int i = 0; i < 16; ++i)
      Box("Post" + std::to_string(i), {Uniform(-30, 30), 1, Uniform(-30, 30)}, {3, 2, 3}, false);
    NavigationSystem& nav = world.GetSystem<NavigationSystem>();
    nav.SetThreads(threads);
    EXPECT_TRUE(nav.Bake());
    // People pass through each other, as in the game: their layer has a broadphase tree of its own.
    world.GetSystem<PhysicsSystem>().collisionWorld().IgnoreLayerCollision(kPeopleLayer, kPeopleLayer);
    for (int i = 0; i < 12; ++i)
      Box("Zone" + std::to_string(i), {Uniform(-35, 35), 0.5f, Uniform(-35, 35)}, {4, 1, 4}, true);
    for (int i = 0; i < kBodies; ++i) {
      GameObject& g = GameObject::Create("Person" + std::to_string(i));
      g.layer = kPeopleLayer;
      const Vec3 at{Uniform(-40, 40), 0, Uniform(-40, 40)};
      g.transform().SetPosition(at);
      g.AddComponent<Rigidbody>();
      auto& cap = g.AddComponent<CapsuleCollider>();
      cap.isTrigger = i % 2 == 1;
      // Wider than the agent, so the solid ones press on the posts they walk past.
      cap.radius = 0.7f;
      cap.height = 1.8f;
      cap.center = {0.0f, 1.0f, 0.0f};
      NavAgent& a = g.AddComponent<NavAgent>();
      a.speed = Uniform(2, 5);
      a.radius = 0.4f;
      a.SetDestination({-at.x, 0, -at.z});
      g.AddComponent<Ears>();
      people.push_back(&g);
    }
    GameObject& sweeper = GameObject::Create("Sweeper");
    sweeper.AddComponent<Rigidbody>();
    auto& box = sweeper.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {6, 2, 6};
    sweeper.AddComponent<Sweeper>();
  }
  static constexpr int kBodies = 2100;
  static constexpr int kPeopleLayer = 8;
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); }
  void Box(const std::string& name, Vec3 at, Vec3 size, bool trigger) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetPosition(at);
    auto& box = g.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    if (trigger) box.navRole = NavRole::Ignore;
  }
  std::uint64_t Digest() const {
    Hash h;
    for (GameObject* g : people) {
      h.Vec(g->transform().position());
      h.Vec(g->GetComponent<Rigidbody>()->velocity());
      const std::uint64_t heard = g->GetComponent<Ears>()->heard.h;
      h.Bytes(&heard, sizeof heard);
    }
    return h.h;
  }
  int Heard(int Ears::*count) const {
    int n = 0;
    for (GameObject* g : people) n += g->GetComponent<Ears>()->*count;
    return n;
  }
};

TEST(CrowdDeterminism, BodiesOnThePeopleMoveAndHearContactsTheSameWithAnyThreadCount) {
  auto run = [](int threads, int& triggers, int& collisions) {
    BodiesScene s(threads);
    std::vector<std::uint64_t> digests;
    for (int frame = 1; frame <= 40; ++frame) {
      s.world.Frame();
      if (frame % 10 == 0) digests.push_back(s.Digest());
    }
    triggers = s.Heard(&Ears::triggers);
    collisions = s.Heard(&Ears::collisions);
    return digests;
  };
  int triggers = 0, collisions = 0;
  const auto reference = run(1, triggers, collisions);
  // Contacts of both kinds were heard, so the hashes of what was heard mean something.
  EXPECT_GT(triggers, 100);
  EXPECT_GT(collisions, 10);
  for (int threads : {2, 4, 15}) {
    int t = 0, c = 0;
    EXPECT_EQ(run(threads, t, c), reference) << threads << " threads";
    EXPECT_EQ(t, triggers) << threads << " threads";
    EXPECT_EQ(c, collisions) << threads << " threads";
  }
}

}  // namespace
}  // namespace hr
