/*
 * Checks the easing curves on their own, then runs tweens in the fixture's world. The Easing tests
 * call Evaluate directly; the others start a tween, let Seconds advance the world and read back
 * the animated value. Callback counts and activeCount then show whether a tween ended, was dropped
 * or still runs.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Widgets.h"
#include "support/WorldFixture.h"

namespace {

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so a curve is covered only while its enumerator lies between Linear
  // and InOutBounce.
  for (int e = static_cast<int>(hr::Ease::Linear); e <= static_cast<int>(hr::Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(hr::Evaluate(static_cast<hr::Ease>(e), 0), 0, 1e-5);
    EXPECT_NEAR(hr::Evaluate(static_cast<hr::Ease>(e), 1), 1, 1e-5);
  }
}

TEST(Easing, KnownMidpoints) {
  struct Case {
    hr::Ease ease;
    float t, expected;
  } cases[] = {
      {hr::Ease::Linear, 0.25f, 0.25f},       {hr::Ease::OutQuad, 0.5f, 0.75f},
      {hr::Ease::InQuad, 0.5f, 0.25f},        {hr::Ease::InOutQuad, 0.25f, 0.125f},
      {hr::Ease::OutCubic, 0.5f, 0.875f},     {hr::Ease::OutBounce, 1 / 2.75f, 1.0f},
      {hr::Ease::OutBounce, 0.5f, 0.765625f}, {hr::Ease::InOutSine, 0.5f, 0.5f},
  };
  for (const auto& c : cases) EXPECT_NEAR(hr::Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease);
  // Out-back overshoots before settling.
  EXPECT_GT(hr::Evaluate(hr::Ease::OutBack, 0.7f), 1.0f);
}

using Tweens = hrtest::WorldFixture;

TEST_F(Tweens, AFillTweenReachesItsEndOnTimeAndCallsBackOnce) {
  auto& g = hr::GameObject::Create("Bar");
  auto& img = g.AddComponent<hr::Image>();
  img.fillAmount = 0;
  int done = 0;
  hr::Tweens().Fill(img, 1, 1.0f).SetEase(hr::Ease::Linear).OnComplete([&] { ++done; });
  Seconds(0.5);
  EXPECT_NEAR(img.fillAmount, 0.5f, 0.01f);
  // Now 1.1 s in total, a little past the 1 s duration, so the value must stop at 1 and not run
  // on.
  Seconds(0.6);
  EXPECT_FLOAT_EQ(img.fillAmount, 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(hr::Tweens().activeCount(), 0u);
}

TEST_F(Tweens, YoyoLoopsGoThereAndBack) {
  auto& g = hr::GameObject::Create("Pulse");
  hr::Tweens().Scale(g.transform(), glm::vec3(2.0f), 0.5f).SetEase(hr::Ease::Linear).SetLoops(2, hr::LoopType::Yoyo);
  Seconds(0.5);
  EXPECT_NEAR(g.transform().localScale.x, 2.0f, 0.02f);
  // At 0.75 s the second loop, from 2 back to 1, is half done, hence 1.5.
  Seconds(0.25);
  EXPECT_NEAR(g.transform().localScale.x, 1.5f, 0.02f);
  Seconds(0.3);
  EXPECT_FLOAT_EQ(g.transform().localScale.x, 1.0f);
}

TEST_F(Tweens, RealTimeTweensMoveWhilePausedAndGameTimeOnesWait) {
  float real = 0, game = 0;
  hr::Tweens().Value(nullptr, 0, 1, 1.0f, [&](float v) { real = v; }).SetEase(hr::Ease::Linear).SetUpdate(true);
  hr::Tweens().Value(nullptr, 0, 1, 1.0f, [&](float v) { game = v; }).SetEase(hr::Ease::Linear);
  // At this scale 1.1 s of real time is only 0.00011 s of game time, well under the 0.001 bound.
  hr::Time::timeScale = 0.0001f;
  Seconds(1.1);
  EXPECT_FLOAT_EQ(real, 1);
  EXPECT_LT(game, 0.001f);
}

TEST_F(Tweens, ATweenDiesWithItsOwner) {
  auto& g = hr::GameObject::Create("Gone");
  auto& img = g.AddComponent<hr::Image>();
  int done = 0;
  hr::Tweens().Fill(img, 0, 1.0f).OnComplete([&] { ++done; });
  // The tween goes with the image's object before its second is up, so its completion callback
  // must not run either.
  hr::GameObject::Destroy(&g);
  Seconds(1.5);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(hr::Tweens().activeCount(), 0u);
}

TEST_F(Tweens, EndlessLoopsNeverComplete) {
  int done = 0;
  float v = 0;
  hr::Tweens().Value(nullptr, 0, 1, 0.1f, [&](float x) { v = x; }).SetLoops(-1, hr::LoopType::Yoyo).OnComplete([&] {
    ++done;
  });
  // Long enough for 30 legs of 0.1 s, after which the tween must still be active.
  Seconds(3);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(hr::Tweens().activeCount(), 1u);
}

}  // namespace
