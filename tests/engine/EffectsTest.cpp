/*
 * Exercises the effects pool and two components that feed it. The first tests drive a bare Effects
 * by hand: they spawn particles or coins, age them with Step and read the counts, sizes and
 * positions back. The later ones run in a world, where DustTrail follows its object's movement
 * frame by frame and GateFlourish answers calls to Crossed and Left, both adding particles to the
 * pool that Effects::Of gives for the world. The expected counts depend on how old each item is
 * when looked at.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/fx/Effects.h"
#include "support/WorldFixture.h"

namespace {

using hr::fx::Effects;

// Steps in small slices until `seconds` have passed.
void Age(Effects& fx, float seconds) {
  // Time is rounded up to whole slices, give or take float error: 0.005 s takes one step of 0.01
  // s, and zero takes none.
  for (float t = 0; t < seconds; t += 0.01f) fx.Step(0.01f);
}

TEST(Effects, EachKindSpawnsItsCountAndAllAreGoneByTheEndOfTheirLives) {
  struct Case {
    const char* what;
    void (*spawn)(Effects&);
    std::size_t count;
    float stillAliveAt;  // every one of them
    float goneBy;        // none of them
  };
  const Case cases[] = {
      {"hit burst",
       [](Effects& fx) {
         fx.Burst({0, 1, 0}, {1, 0, 0, 1});
       },
       10, 0.3f, 0.7f},
      {"bigger burst",
       [](Effects& fx) {
         fx.Burst({0, 1, 0}, {1, 0, 0, 1}, 30);
       },
       30, 0.3f, 0.7f},
      {"dust puff",
       [](Effects& fx) {
         fx.Dust({2, 0, 5}, {0.8f, 0.7f, 0.6f, 0.5f});
       },
       1, 0.5f, 0.85f},
      {"confetti",
       [](Effects& fx) {
         fx.Confetti({0, 4, 0}, 12);
       },
       70, 1.5f, 2.5f},
      {"no bits asked",
       [](Effects& fx) {
         fx.Burst({0, 1, 0}, {1, 0, 0, 1}, 0);
       },
       0, 0.0f, 0.0f},
      {"a burst at no place",
       [](Effects& fx) {
         fx.Burst({std::nanf(""), 0, 0}, {1, 0, 0, 1});
       },
       0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Effects fx;
    c.spawn(fx);
    EXPECT_EQ(fx.particles().size(), c.count) << c.what;
    Age(fx, c.stillAliveAt);
    EXPECT_EQ(fx.particles().size(), c.count) << c.what;
    // Age adds to what has already passed, so just the remainder is stepped: the hit burst gets
    // 0.3 s and then 0.4 s to reach 0.7 s.
    Age(fx, c.goneBy - c.stillAliveAt);
    EXPECT_TRUE(fx.particles().empty()) << c.what;
  }
}

TEST(Effects, PuffsGrowAndFadeWhileBitsShrinkAndFallToTheGround) {
  Effects fx;
  fx.Dust({0, 0, 0}, {0.8f, 0.7f, 0.6f, 0.5f});
  fx.Burst({0, 1, 0}, {1, 0, 0, 1}, 1);
  // These are copies, because Step ages the pool's own particles and the comparison needs the
  // values from before. The puff is at index 0 and the bit at 1 by order of spawning.
  const hr::fx::Particle puff0 = fx.particles()[0], bit0 = fx.particles()[1];
  Age(fx, 0.3f);
  const hr::fx::Particle& puff = fx.particles()[0];
  const hr::fx::Particle& bit = fx.particles()[1];
  EXPECT_GT(puff.size(), puff0.size());
  EXPECT_LT(puff.alpha(), puff0.alpha());
  EXPECT_GT(puff.position.y, puff0.position.y) << "dust rises";
  EXPECT_LT(bit.size(), bit0.size());
  EXPECT_DOUBLE_EQ(bit.alpha(), 1.0);
  EXPECT_GE(bit.position.y, 0.0f) << "bits stop at the ground";
}

TEST(Effects, CoinsFlyFromTheWorldPointAndLandOnTheCounter) {
  Effects fx;
  const glm::vec2 counter{960, 80};
  fx.Coin({0, 1, 0}, counter);
  fx.Coin({1, 1, 0}, counter);
  ASSERT_EQ(fx.coins().size(), 2u);
  const glm::vec2 start{400, 700};
  EXPECT_NEAR(glm::distance(hr::fx::CoinScreenPoint(fx.coins()[0], start), start), 0.0f, 1e-3f);
  Age(fx, 0.4f);
  const glm::vec2 midway = hr::fx::CoinScreenPoint(fx.coins()[0], start);
  EXPECT_GT(glm::distance(midway, start), 1.0f);
  EXPECT_GT(glm::distance(midway, counter), 1.0f);
  EXPECT_EQ(fx.coinsArrived(), 0);
  // The second leaves a moment after the first.
  Age(fx, 0.41f);
  // About 0.81 s have passed: the first coin has landed and left the list while the second is
  // still flying. Another 0.1 s brings that one in too.
  EXPECT_EQ(fx.coinsArrived(), 1);
  ASSERT_EQ(fx.coins().size(), 1u);
  Age(fx, 0.1f);
  EXPECT_EQ(fx.coinsArrived(), 2);
  EXPECT_TRUE(fx.coins().empty());
  // At the end of its flight a coin is on the counter, wherever it started.
  hr::fx::FlyingCoin landed;
  landed.to = counter;
  landed.age = landed.duration;
  for (glm::vec2 from : {glm::vec2(0, 0), glm::vec2(1900, 1000), glm::vec2(960, 540)})
    EXPECT_NEAR(glm::distance(hr::fx::CoinScreenPoint(landed, from), counter), 0.0f, 1e-3f);
}

TEST(Effects, AFullPoolDropsWhatIsAskedAndBadStepsChangeNothing) {
  Effects fx;
  // This asks for 200 times 10, or 2000 particles, which is more than the pool takes; dropped()
  // shows the surplus was turned away.
  for (int i = 0; i < 200; ++i) fx.Burst({0, 1, 0}, {1, 0, 0, 1});
  EXPECT_EQ(fx.particles().size(), Effects::kMaxParticles);
  EXPECT_GT(fx.dropped(), 0);
  for (int i = 0; i < 100; ++i) fx.Coin({0, 0, 0}, {1, 1});
  EXPECT_EQ(fx.coins().size(), Effects::kMaxCoins);
  fx.Coin({0, 0, 0}, {std::numeric_limits<float>::infinity(), 0});
  EXPECT_EQ(fx.coins().size(), Effects::kMaxCoins);
  const float age = fx.particles()[0].age;
  for (float dt : {-1.0f, 0.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) fx.Step(dt);
  EXPECT_EQ(fx.particles()[0].age, age);
  fx.Clear();
  EXPECT_TRUE(fx.particles().empty());
  EXPECT_TRUE(fx.coins().empty());
}

using EffectsInWorld = hrtest::WorldFixture;

TEST_F(EffectsInWorld, DustTrailsPuffOnlyAtSpeedAndMoreTheFaster) {
  struct Case {
    const char* what;
    float speed;             // units per second along z
    int minPuffs, maxPuffs;  // over one second
  };
  // 300 frames of 1/300 s; a puff every 1.2 units once faster than 3.5 units per second.
  const Case cases[] = {
      {"standing", 0.0f, 0, 0},
      {"walking", 2.0f, 0, 0},
      {"running", 6.0f, 4, 5},
      {"charging", 12.0f, 9, 10},
  };
  for (const Case& c : cases) {
    auto& g = hr::GameObject::Create(c.what);
    auto& trail = g.AddComponent<hr::fx::DustTrail>();
    // Running at 6 units per second covers 6 units, and 6 / 1.2 gives 5 puffs; the range also
    // admits 4. Walking at 2 stays under the speed threshold, so distance alone brings none. Index
    // 0 places the object at the start, which is why there are 301 frames.
    for (int i = 0; i <= 300; ++i) {
      g.transform().SetPosition({0.0f, 0.0f, c.speed * static_cast<float>(i) / 300.0f});
      Frames(1);
    }
    EXPECT_GE(trail.puffs(), c.minPuffs) << c.what;
    EXPECT_LE(trail.puffs(), c.maxPuffs) << c.what;
    hr::GameObject::Destroy(&g);
  }
  EXPECT_GT(Effects::Of(world()).particles().size(), 0u);
}

TEST_F(EffectsInWorld, AJumpToANewSpotKicksUpNoDust) {
  auto& g = hr::GameObject::Create("Runner");
  auto& trail = g.AddComponent<hr::fx::DustTrail>();
  Frames(2);
  for (int i = 0; i < 5; ++i) {
    // Each move is 40 units in one frame of 1/300 s, or 12000 units per second. That is far over
    // the running threshold, yet it must count as a placement rather than as running.
    g.transform().SetPosition({0.0f, 0.0f, 40.0f * static_cast<float>(i + 1)});
    Frames(1);
  }
  EXPECT_EQ(trail.puffs(), 0);
}

TEST_F(EffectsInWorld, TheFinishGateReactsOncePerCrossing) {
  auto& gate = hr::GameObject::Create("Gate");
  auto& banner = hr::GameObject::Create("Banner", &gate);
  auto& flourish = gate.AddComponent<hr::fx::GateFlourish>();
  flourish.banner = &banner;
  Frames(1);
  Effects& fx = Effects::Of(world());
  struct Step {
    const char* what;
    bool crossed;  // else left
    bool reacts;
    int reactions;
  };
  // Left arms the gate again: a second Crossed without it gives no reaction, and a repeated Left
  // changes nothing.
  const Step steps[] = {
      {"first crossing", true, true, 1}, {"still in the gate", true, false, 1}, {"left", false, false, 1},
      {"crossed again", true, true, 2},  {"left again", false, false, 2},       {"left twice", false, false, 2},
      {"third crossing", true, true, 3},
  };
  for (const Step& s : steps) {
    // No frame runs in this loop, so no confetti expires and the difference is just what this one
    // call added.
    const std::size_t before = fx.particles().size();
    if (s.crossed) {
      flourish.Crossed();
    } else {
      flourish.Left();
    }
    EXPECT_EQ(flourish.reactions(), s.reactions) << s.what;
    // Confetti goes up with each reaction and only then.
    EXPECT_EQ(fx.particles().size() - before, s.reacts ? 70u : 0u) << s.what;
  }
  // The banner bounces, then stands still at its own size.
  Frames(30);
  EXPECT_NE(banner.transform().localScale.y, 1.0f);
  Seconds(1.5);
  EXPECT_FLOAT_EQ(banner.transform().localScale.y, 1.0f);
  EXPECT_FLOAT_EQ(banner.transform().localScale.x, 1.0f);
}

}  // namespace
