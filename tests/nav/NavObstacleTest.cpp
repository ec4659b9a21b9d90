// A NavObstacle is a body the crowd never moves: agents steer round it and are pushed off it,
// standing or moving, and walk through it once it is switched off.
#include "engine/nav/NavObstacle.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"

namespace hr {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// A bull's body: as wide as its shoulders, twice as long.
const Vec3 kBody{1.2f, 1.4f, 2.4f};

// How deep a disc on the ground sinks into an upright box (size in its object's space), 0 when clear.
float DiscInBox(Vec3 disc, float radius, const Transform& box, Vec3 size) {
  const Vec3 local = glm::inverse(box.rotation()) * (disc - box.position());
  const Vec2 p(local.x, local.z), half(size.x * 0.5f, size.z * 0.5f);
  const Vec2 q = glm::clamp(p, -half, half);
  if (q == p) return radius + std::min(half.x - std::abs(p.x), half.y - std::abs(p.y));
  return std::max(0.0f, radius - glm::length(p - q));
}

class NavObstacles : public ::testing::Test {
 protected:
  NavObstacles() {
    world.SetFixedFrameStep(kFrame);
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {60, 1, 60};
  }
  NavAgent& Agent(Vec3 at, float speed) {
    GameObject& g = GameObject::Create("Walker");
    g.transform().SetPosition(at);
    auto& a = g.AddComponent<NavAgent>();
    a.speed = speed;
    a.acceleration = 12;
    return a;
  }
  NavObstacle& Obstacle(Vec3 at, float yaw) {
    GameObject& g = GameObject::Create("Bull");
    g.transform().SetPosition(at);
    g.transform().SetEulerAngles({0, yaw, 0});
    auto& o = g.AddComponent<NavObstacle>();
    o.size = kBody;
    o.center = {0, kBody.y * 0.5f, 0};
    return o;
  }
  NavigationSystem& nav() { return world.GetSystem<NavigationSystem>(); }
  World world;
};

struct Meeting {
  const char* what;
  Vec3 from, to;    // the walker's walk (no destination: it stands at `from`)
  Vec3 bullAt;      // where the obstacle starts
  float bullYaw;    // which way it faces and runs [degrees]
  float bullSpeed;  // [units/s]
  bool walks;
};

class AWalkerMeetsAnObstacle : public NavObstacles, public ::testing::WithParamInterface<Meeting> {};

// The same meeting with the obstacle switched off goes right through it, so the measure is real.
TEST_P(AWalkerMeetsAnObstacle, AndStaysOutOfItThoughItWalksThroughOnceItIsOff) {
  const Meeting m = GetParam();
  ASSERT_TRUE(nav().Bake());
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "obstacle on" : "obstacle off");
    NavAgent& a = Agent(m.from, 3.5f);
    NavObstacle& o = Obstacle(m.bullAt, m.bullYaw);
    o.SetEnabled(on);
    if (m.walks) {
      ASSERT_TRUE(a.SetDestination(m.to));
    }
    Transform& bull = o.transform();
    const Vec3 run = bull.forward() * m.bullSpeed;
    float worst = 0;
    for (int i = 0; i < 8 * 60; ++i) {
      bull.SetPosition(bull.position() + run * static_cast<float>(kFrame));
      world.Frame();
      worst = std::max(worst, DiscInBox(a.transform().position(), a.radius, bull, kBody));
    }
    // No deeper than half the obstacle's run in a step of the crowd.
    if (on) {
      EXPECT_LT(worst, 0.02f + m.bullSpeed * 0.01f);
    } else {
      EXPECT_GT(worst, 0.4f);
    }
    if (on && m.walks) {
      EXPECT_LT(glm::length(a.transform().position() - m.to), 0.3f) << "never got there";
    }
    GameObject::Destroy(&a.gameObject());
    GameObject::Destroy(&o.gameObject());
    world.Frame();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meetings, AWalkerMeetsAnObstacle,
    ::testing::Values(Meeting{"standing across the way", {-8, 0, 0}, {8, 0, 0}, {0, 0, 0}, 0, 0, true},
                      Meeting{"running across the way", {-8, 0, 0}, {8, 0, 0}, {0, 0, -9}, 0, 4, true},
                      Meeting{"charging head on", {-8, 0, 0}, {8, 0, 0}, {10, 0, 0}, -90, 6, true},
                      Meeting{"catching up from behind", {-10, 0, 0}, {14, 0, 0}, {-16, 0, 0}, 90, 8, true},
                      Meeting{"running down one who stands", {0, 0, 0}, {0, 0, 0}, {-8, 0, 0}, 90, 10, false}),
    [](const ::testing::TestParamInfo<Meeting>& meeting) {
      std::string name = meeting.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(NavObstacles, TheCirclesCoverTheBoxTurnedAndScaledAndStandOutLittle) {
  struct Case {
    Vec3 size;
    Vec3 scale;
    float yaw;
    int circles;
  };
  for (Case c : {Case{kBody, Vec3(1), 0, 3}, Case{kBody, Vec3(1.3f), 35, 3}, Case{{2.4f, 1, 1.2f}, Vec3(1), 90, 3},
                 Case{{1, 1, 1}, Vec3(1), 0, 2}, Case{{0.5f, 1, 8}, Vec3(1), 10, NavObstacle::kMaxCircles}}) {
    SCOPED_TRACE(std::to_string(c.size.x) + " x " + std::to_string(c.size.z) + " yaw " + std::to_string(c.yaw));
    GameObject& g = GameObject::Create("Box");
    g.transform().SetPosition({3, 0.5f, -2});
    g.transform().localScale = c.scale;
    g.transform().SetEulerAngles({0, c.yaw, 0});
    auto& o = g.AddComponent<NavObstacle>();
    o.size = c.size;
    o.center = {0, c.size.y * 0.5f, 0};
    const NavObstacle::Circles f = o.Footprint();
    ASSERT_EQ(f.count, c.circles);
    EXPECT_NEAR(f.height, c.size.y * c.scale.y, 1e-4f);
    const Vec3 half = c.size * c.scale * 0.5f;
    // Every point of the box's outline lies in some circle, at its foot.
    for (int k = 0; k < 64; ++k) {
      const float t = static_cast<float>(k) / 16.0f;
      const int side = k / 16;
      const float u = (t - static_cast<float>(side)) * 2.0f - 1.0f;
      const Vec3 local = side == 0   ? Vec3(-half.x, 0, u * half.z)
                         : side == 1 ? Vec3(half.x, 0, u * half.z)
                         : side == 2 ? Vec3(u * half.x, 0, -half.z)
                                     : Vec3(u * half.x, 0, half.z);
      const Vec3 p = g.transform().position() + g.transform().rotation() * local;
      float nearest = 1e9f;
      for (int i = 0; i < f.count; ++i) {
        EXPECT_NEAR(f.at[i].y, 0.5f, 1e-4f);
        nearest = std::min(nearest, glm::length(Vec2(p.x - f.at[i].x, p.z - f.at[i].z)));
      }
      EXPECT_LE(nearest, f.radius + 1e-4f) << "outline point " << k << " is outside every circle";
    }
    // Beside the box the row stands out by about a tenth of its width at most, unless the box is longer
    // than the most circles can follow closely.
    const float width = std::min(c.size.x * c.scale.x, c.size.z * c.scale.z);
    if (f.count < NavObstacle::kMaxCircles) {
      EXPECT_LE(f.radius - width * 0.5f, width * 0.11f);
    }
    GameObject::Destroy(&g);
    world.Frame();
  }
}

TEST_F(NavObstacles, JoinsWhenEnabledLeavesWhenDisabledAndWaitsForAMesh) {
  NavObstacle& o = Obstacle({0, 0, 0}, 0);
  EXPECT_FALSE(o.isInCrowd()) << "no mesh yet";
  ASSERT_TRUE(nav().Bake());
  EXPECT_TRUE(o.isInCrowd());
  o.SetEnabled(false);
  EXPECT_FALSE(o.isInCrowd());
  o.SetEnabled(true);
  EXPECT_TRUE(o.isInCrowd());
  // A new bake makes a new crowd, which takes it in again.
  ASSERT_TRUE(nav().Bake());
  EXPECT_TRUE(o.isInCrowd());
  // Made larger while in the crowd: the crowd takes its new size at the next step.
  o.size = kBody * 2.0f;
  world.Frame();
  world.Frame();
  EXPECT_TRUE(o.isInCrowd());
  GameObject::Destroy(&o.gameObject());
  world.Frame();
  // Agents walk on as if it had never been there.
  NavAgent& a = Agent({-8, 0, 0}, 4);
  ASSERT_TRUE(a.SetDestination({8, 0, 0}));
  float off = 0;
  for (int i = 0; i < 300; ++i) {
    world.Frame();
    off = std::max(off, std::abs(a.transform().position().z));
  }
  EXPECT_LT(off, 0.01f);
  EXPECT_NEAR(a.transform().position().x, 8.0f, 0.1f);
}

TEST_F(NavObstacles, OneNowhereOrTooWideIsLeftOutAndSaysSo) {
  ASSERT_TRUE(nav().Bake());
  NavObstacle& lost = Obstacle({NAN, 0, 0}, 0);
  EXPECT_EQ(lost.Footprint().count, 0);
  EXPECT_FALSE(lost.isInCrowd());
  Log::ClearCapture();
  NavObstacle& wide = Obstacle({0, 0, 0}, 0);
  wide.SetEnabled(false);
  wide.size = {40, 1, 40};
  wide.SetEnabled(true);
  EXPECT_FALSE(wide.isInCrowd());
  for (int i = 0; i < 10; ++i) world.Frame();
  int warnings = 0;
  for (const auto& l : Log::Lines())
    warnings += l.level == LogLevel::Warning && l.text.find("too wide") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "said once, not every step";
  // The agents' crowd still runs.
  NavAgent& a = Agent({-8, 0, 5}, 4);
  ASSERT_TRUE(a.SetDestination({8, 0, 5}));
  for (int i = 0; i < 300; ++i) world.Frame();
  EXPECT_NEAR(a.transform().position().x, 8.0f, 0.1f);
}

}  // namespace
}  // namespace hr
