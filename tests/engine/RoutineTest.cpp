#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "support/WorldFixture.h"

namespace {

class Waiter : public hr::Component {
  HR_COMPONENT(Waiter)

 public:
  std::vector<double> marks;  // unscaled times at which the routine went on
  hr::Routine WaitGame(float s) {
    co_await hr::WaitForSeconds{s};
    marks.push_back(hr::Time::unscaledTime);
  }
  hr::Routine WaitReal(float s) {
    co_await hr::WaitRealtime{s};
    marks.push_back(hr::Time::unscaledTime);
  }
  hr::Routine Child() {
    co_await hr::WaitForSeconds{0.1f};
    marks.push_back(1);
  }
  hr::Routine Parent() {
    co_await Child();
    marks.push_back(2);
  }
  hr::Routine Forever() {
    while (true) {
      co_await hr::NextFrame{};
      marks.push_back(static_cast<double>(hr::Time::frameCount));
    }
  }
};

class Counter : public hr::Component {
  HR_COMPONENT(Counter)

 public:
  int fixed = 0;
  void FixedUpdate() override { ++fixed; }
};

using Routines = hrtest::WorldFixture;

TEST_F(Routines, WaitForSecondsCountsGameTimeAndWaitRealtimeDoesNot) {
  auto& w = hr::GameObject::Create("W").AddComponent<Waiter>();
  hr::Time::timeScale = 0.5f;
  w.StartRoutine(w.WaitGame(1.0f));
  w.StartRoutine(w.WaitReal(1.0f));
  Seconds(2.1);
  ASSERT_EQ(w.marks.size(), 2u);
  EXPECT_NEAR(w.marks[0], 1.0, 1.0 / 300 + 1e-6);  // the real-time wait
  EXPECT_NEAR(w.marks[1], 2.0, 1.0 / 300 + 1e-6);  // the game-time wait at half speed
}

TEST_F(Routines, APausedGameHoldsGameTimeWaits) {
  auto& w = hr::GameObject::Create("W").AddComponent<Waiter>();
  w.StartRoutine(w.WaitGame(0.5f));
  hr::Time::timeScale = 0.0001f;
  Seconds(5);
  EXPECT_TRUE(w.marks.empty());
  hr::Time::timeScale = 1;
  Seconds(0.6);
  EXPECT_EQ(w.marks.size(), 1u);
}

TEST_F(Routines, AParentResumesAfterItsChildFinishes) {
  auto& w = hr::GameObject::Create("W").AddComponent<Waiter>();
  w.StartRoutine(w.Parent());
  Seconds(0.05);
  EXPECT_TRUE(w.marks.empty());
  Seconds(0.1);
  EXPECT_EQ(w.marks, (std::vector<double>{1, 2}));
}

TEST_F(Routines, RoutinesDieWithDeactivationAndWithTheirComponent) {
  auto& g = hr::GameObject::Create("W");
  auto& w = g.AddComponent<Waiter>();
  w.StartRoutine(w.Forever());
  Frames(3);
  EXPECT_EQ(w.marks.size(), 3u);
  g.SetActive(false);
  Frames(3);
  EXPECT_EQ(w.marks.size(), 3u);
  g.SetActive(true);
  Frames(2);
  EXPECT_EQ(w.marks.size(), 3u);  // deactivation ended it for good
  w.StartRoutine(w.Forever());
  hr::GameObject::Destroy(&g);
  Frames(3);
  EXPECT_EQ(world().routines().Count(), 0u);
}

TEST_F(Routines, InvokeCallsOnceAfterItsDelay) {
  auto& w = hr::GameObject::Create("W").AddComponent<Waiter>();
  int calls = 0;
  w.Invoke([&] { ++calls; }, 0.25f);
  Seconds(0.2);
  EXPECT_EQ(calls, 0);
  Seconds(0.1);
  EXPECT_EQ(calls, 1);
  Seconds(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Routines, HeadlessFramesAdvanceByTheFixedStepWhenSet) {
  world().SetFixedFrameStep(1.0 / 60);
  hr::Time::targetFrameRate = 30;
  Frames(60);
  EXPECT_NEAR(hr::Time::unscaledTime, 1.0, 1e-9);
  world().SetFixedFrameStep(0);
  Frames(30);
  EXPECT_NEAR(hr::Time::unscaledTime, 2.0, 1e-9);
}

TEST_F(Routines, FixedStepsRunFiftyTimesAGameSecond) {
  auto& c = hr::GameObject::Create("C").AddComponent<Counter>();
  Seconds(1.0);
  EXPECT_EQ(c.fixed, 50);
  hr::Time::timeScale = 0.0001f;
  Seconds(1.0);
  EXPECT_EQ(c.fixed, 50);
}

}  // namespace

namespace {

// A hitch (a stalled frame, a debugger break, a window drag) must not let the game jump: a
// long frame counts as at most a third of a second of game time.
TEST_F(Routines, ALongFrameCountsAtMostAThirdOfASecondOfGameTime) {
  struct Case {
    double real;
    double game;
  };
  const Case cases[] = {{0.01, 0.01}, {1.0 / 3.0, 1.0 / 3.0}, {0.5, 1.0 / 3.0}, {5.0, 1.0 / 3.0}, {3600.0, 1.0 / 3.0}};
  for (const Case& c : cases) {
    auto& counter = hr::GameObject::Create("C").AddComponent<Counter>();
    auto& w = hr::GameObject::Create("W").AddComponent<Waiter>();
    w.StartRoutine(w.WaitGame(1.0f));
    Frames(1);  // starts run with a zero-length first step
    const double before = hr::Time::time;
    const int fixedBefore = counter.fixed;
    world().Frame(c.real);
    EXPECT_NEAR(hr::Time::time - before, c.game, 1e-6) << c.real;
    EXPECT_NEAR(hr::Time::deltaTime, c.game, 1e-6) << c.real;
    EXPECT_NEAR(hr::Time::unscaledDeltaTime, c.real, 1e-6 * c.real) << c.real;
    // Fixed steps follow the game time (what is left over from earlier frames adds at most one).
    const int steps = counter.fixed - fixedBefore;
    EXPECT_GE(steps, static_cast<int>(c.game / 0.02 + 1e-9)) << c.real;
    EXPECT_LE(steps, static_cast<int>(c.game / 0.02 + 1e-9) + 1) << c.real;
    EXPECT_TRUE(w.marks.empty()) << c.real;  // a one-second wait outlives any single frame
  }
}

}  // namespace
