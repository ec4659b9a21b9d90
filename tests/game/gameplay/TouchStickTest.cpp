/*
 * Drives the on-screen stick with a simulated pointer and simulated fingers and reads the result
 * from the input axes. The tests cover when the stick is shown, how a push maps to the axes, which
 * finger owns the stick, and what happens when a panel covers it. Positions are taken from the
 * laid-out rectangles of the pad and the buttons, so the tests don't depend on where these sit. A
 * press or a move counts only once a frame has run, so each input change is followed by at least
 * one frame.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/TouchStick.h"
#include "engine/ui/UISystem.h"
#include "screens/UIManager.h"

namespace gameplaytest {
namespace {

using hr::Input;

// Only the charge button gives way to the stick. The hit button is there before and after, since
// touch players need it as well.
TEST(TouchControls, TheStickReplacesTheLeftButtonOnceATouchScreenIsSeen) {
  GameplayWorld w;
  w.Play(0, 0);
  auto& stick = GameplayWorld::Object("BullStick");
  auto& charge = GameplayWorld::Object("ChargeButton");
  w.Frames(2);
  EXPECT_FALSE(stick.activeSelf());
  EXPECT_TRUE(charge.activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("HitButton").activeSelf());
  Input::SetTouchSeen(true);
  w.Frames(1);
  EXPECT_TRUE(stick.activeSelf());
  EXPECT_FALSE(charge.activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("HitButton").activeSelf());
}

TEST(TouchStick, ADragFromThePadSteersAndLettingGoStops) {
  GameplayWorld w;
  w.Play(0, 0);
  Input::SetTouchSeen(true);
  w.Frames(1);
  auto& stick = GameplayWorld::On<TouchStick>("BullStick");
  const hr::UiRect pad = stick.gameObject().GetComponent<hr::RectTransform>()->WorldRect();
  const glm::vec2 centre = pad.center();
  // Half the pad's width is the unit for pushes: a push of 1 reaches the rim.
  const float half = pad.size().x / 2;
  // With a pad of zero size every push would land on the centre, and the cases would say nothing.
  ASSERT_GT(half, 0.0f);

  struct Case {
    const char* what;
    // Offset from the centre in half widths. Screen y grows downwards, so a push up is negative
    // here and gives a positive Vertical.
    glm::vec2 push;
    float horizontal;
    float vertical;
  };
  const Case cases[] = {
      {"right edge", {1.0f, 0.0f}, 1.0f, 0.0f},
      {"up is forward", {0.0f, -1.0f}, 0.0f, 1.0f},
      {"half back", {0.0f, 0.5f}, 0.0f, -0.5f},
      {"past the rim, held to it", {3.0f, 0.0f}, 1.0f, 0.0f},
      {"inside the dead zone", {0.05f, 0.0f}, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // The press starts at the centre, then the thumb moves.
    Input::SetPointerPosition(centre);
    // The press has to begin on the pad, because the stick belongs to the press that landed there.
    Input::SetPointerHeld(true);
    w.Frames(1);
    // A push of 3 puts the thumb well outside the pad. The drag goes on and the axis stays at 1.
    Input::SetPointerPosition(centre + c.push * half);
    w.Frames(1);
    EXPECT_TRUE(stick.dragging()) << c.what;
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-3f) << c.what;
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-3f) << c.what;
    Input::SetPointerHeld(false);
    w.Frames(1);
    EXPECT_FALSE(stick.dragging()) << c.what;
    // Compared exactly: letting go has to set the axes to zero, not let them fade, or the bull
    // would creep on.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << c.what;
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f) << c.what;
    // The knob must go back to the middle too, or the next press would start with it drawn off
    // centre.
    EXPECT_EQ(stick.knob->anchoredPosition, glm::vec2(0.0f)) << c.what;
  }

  // A press elsewhere on the screen, dragged over the pad, does not steer.
  Input::SetPointerPosition({1500.0f, 300.0f});
  Input::SetPointerHeld(true);
  w.Frames(1);
  // This is the right edge of the pad, which would read as Horizontal 1 if the stick had taken the
  // press.
  Input::SetPointerPosition(centre + glm::vec2(half, 0.0f));
  w.Frames(1);
  EXPECT_FALSE(stick.dragging());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  Input::SetPointerHeld(false);
  w.Frames(1);
}

// A finger on the pad steers first, so that the same finger at the same point doing nothing under
// the panel can only be the panel's work.
TEST(TouchStick, APanelOverTheControlsDrawsAboveThemAndKeepsTheirFingersOff) {
  struct Case {
    const char* what;
    int mode;
    const char* stick;
  };
  const Case cases[] = {{"Attack", 0, "BullStick"}, {"Survival", 1, "Joystick"}};
  for (const Case& c : cases) {
    GameplayWorld w;
    w.Play(c.mode, 0);
    Input::SetTouchSeen(true);
    w.Seconds(0.5);  // the on-foot controls come a moment after the start
    auto& stick = GameplayWorld::On<TouchStick>(c.stick);
    ASSERT_TRUE(stick.gameObject().activeInHierarchy()) << c.what;
    const glm::vec2 centre = stick.gameObject().GetComponent<hr::RectTransform>()->ScreenRect().center();
    // Before the panel: the finger on the pad steers.
    Input::SetTouch(0, centre, true);
    w.Frames(1);
    EXPECT_TRUE(stick.dragging()) << c.what;
    Input::SetTouch(0, centre, false);
    w.Frames(2);
    ASSERT_FALSE(stick.dragging()) << c.what;

    // The failed panel leaves the controls' canvas on (Survival's stick stays shown under it).
    UIManager::Instance->OnLevelFailedPannelShow();
    w.Frames(1);
    ASSERT_TRUE(GameplayWorld::Object("LevelFailedPannel").activeInHierarchy());
    const auto order = hr::UISystem::DrawOrder();
    // Gives the place of a named element in the draw order, where later elements are drawn over
    // earlier ones. A name that isn't drawn gives -1, which also passes as being under the shade.
    auto index = [&](const std::string& name) {
      for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->gameObject().name == name) return static_cast<long>(i);
      return -1L;
    };
    const long shade = index("LevelFailedPannelShade");
    // Without this a missing shade would give -1 and the comparisons below would have nothing to
    // compare with.
    ASSERT_GE(shade, 0) << c.what;
    for (const char* control : {c.stick, "HitButton", "ChargeButton"})
      EXPECT_LT(index(control), shade) << c.what << ": " << control << " drawn under the panel";
    Input::SetTouch(0, centre, true);
    w.Frames(1);
    EXPECT_FALSE(stick.dragging()) << c.what << ": the panel takes the finger";
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    Input::SetTouch(0, centre, false);
    w.Frames(1);
    Input::SetTouchSeen(false);
  }
}

// Follows several fingers by their ids and shows that the stick stays with the finger that landed
// on it, whatever the others do.
TEST(TouchStick, OneThumbSteersWhileTheOtherChargesWithTheHitButton) {
  GameplayWorld w;
  w.Play(0, 0);
  Input::SetTouchSeen(true);
  w.Frames(1);
  auto& stick = GameplayWorld::On<TouchStick>("BullStick");
  const hr::UiRect pad = stick.gameObject().GetComponent<hr::RectTransform>()->WorldRect();
  const hr::UiRect hitRect = GameplayWorld::Object("HitButton").GetComponent<hr::RectTransform>()->WorldRect();
  const glm::vec2 centre = pad.center();
  const float half = pad.size().x / 2;
  auto& anim = *BullMovement::instance->gameObject().GetComponent<hr::Animator>();
  // Counts the "Hit" triggers in the animator's record since the start, so the expected numbers
  // below add up over the test.
  const auto hits = [&] {
    return std::count(anim.triggersFired().begin(), anim.triggersFired().end(), std::string("Hit"));
  };

  // The right thumb lands first, so the steering thumb is not the pointer's finger.
  Input::SetTouch(4, hitRect.center(), true);
  Input::SetTouch(2, centre, true);
  w.Frames(1);
  Input::SetTouch(2, centre + glm::vec2(half, 0.0f), true);
  w.Frames(1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-3f);
  // Finger 4 lifts over the button, which completes a tap, while finger 2 goes on holding the
  // stick to the right.
  Input::SetTouch(4, hitRect.center(), false);
  w.Frames(2);
  EXPECT_EQ(hits(), 1) << "the first thumb's tap charges";
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-3f) << "lifting the other thumb does not stop the stick";

  // Now the steering thumb is the only finger; another one taps the button twice.
  for (int tap = 0; tap < 2; ++tap) {
    Input::SetTouch(7, hitRect.center(), true);
    // The steering thumb moves from the right edge to the top without lifting, so the axes must
    // change from Horizontal 1 to Vertical 1.
    Input::SetTouch(2, centre + glm::vec2(0.0f, -half), true);
    w.Frames(1);
    Input::SetTouch(7, hitRect.center(), false);
    w.Frames(2);
  }
  // One tap from the first part and two from the loop.
  EXPECT_EQ(hits(), 3);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-3f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-3f);

  // A finger that lands elsewhere and slides over the pad does not take the stick from its owner.
  Input::SetTouch(8, {1000.0f, 300.0f}, true);
  w.Frames(1);
  // At the left edge this finger would give Horizontal -1 if it took the stick over.
  Input::SetTouch(8, centre + glm::vec2(-half, 0.0f), true);
  w.Frames(1);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-3f);
  // Both fingers lift in the same frame, and the stick must still notice that its own has gone.
  Input::SetTouch(8, centre, false);
  Input::SetTouch(2, centre, false);
  w.Frames(2);
  EXPECT_FALSE(stick.dragging());
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST(TouchStick, SurvivalShowsItsStickOnlyOnATouchScreen) {
  GameplayWorld w;
  w.Play(1, 0);
  w.Seconds(0.5);  // the on-screen controls come on shortly after OK
  ASSERT_TRUE(GameplayWorld::Object("mobileControls").activeInHierarchy());
  auto& stick = GameplayWorld::Object("Joystick");
  // The touch controls' parent is on by now, so the stick is hidden for want of a touch screen and
  // not because of the delay.
  EXPECT_FALSE(stick.activeSelf());
  Input::SetTouchSeen(true);
  w.Frames(1);
  EXPECT_TRUE(stick.activeSelf());
  ASSERT_NE(stick.GetComponent<TouchStick>(), nullptr);
  // The stick moves its knob as it is dragged, so the link must be set in Survival's interface as
  // well.
  EXPECT_NE(stick.GetComponent<TouchStick>()->knob.get(), nullptr);
}

}  // namespace
}  // namespace gameplaytest
