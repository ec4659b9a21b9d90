/*
 * Feeds touches in as raw down and up reports, runs frames, and checks what the game then sees:
 * the phase of each finger, the single pointer that one finger drives, and clicks on buttons.
 * Reports made between frames take effect when the next frame runs, so each test sets touches
 * first and steps afterwards. The button tests build on the same helpers and add a canvas, to show
 * that fingers other than the pointer's can click too.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "support/WorldFixture.h"

namespace {

using hr::Input;

class Touches : public hrtest::WorldFixture {
 protected:
  // Serves for moves as well: a second Down for an id that is still down changes its position and
  // does not begin a new touch.
  static void Down(int id, glm::vec2 at) { Input::SetTouch(id, at, true); }
  static void Up(int id, glm::vec2 at) { Input::SetTouch(id, at, false); }
  // Folds the began and ended flags into one word. A finger that is no longer tracked gives
  // "none", and "tap" would mean both flags in the same frame, which the quick tap test expects
  // not to happen.
  static std::string Phase(int id) {
    const hr::Touch* t = Input::GetTouch(id);
    if (t == nullptr) return "none";
    return t->began ? (t->ended ? "tap" : "began") : (t->ended ? "ended" : "held");
  }
};

TEST_F(Touches, FingersBeginHoldAndEndEachOnItsOwn) {
  Down(3, {100, 100});
  Frames(1);
  EXPECT_TRUE(Input::touchSeen());
  EXPECT_EQ(Phase(3), "began");
  Down(5, {900, 500});
  Down(3, {120, 110});
  Frames(1);
  EXPECT_EQ(Phase(3), "held");
  EXPECT_EQ(Input::GetTouch(3)->position, glm::vec2(120, 110));
  EXPECT_EQ(Phase(5), "began");
  ASSERT_EQ(Input::touches().size(), 2u);
  EXPECT_EQ(Input::touches()[0].id, 3) << "in the order they were put down";
  Up(3, {130, 110});
  Frames(1);
  EXPECT_EQ(Phase(3), "ended");
  // The lifted finger can still be read for this one frame, at the place where it was lifted; a
  // frame later it is gone.
  EXPECT_EQ(Input::GetTouch(3)->position, glm::vec2(130, 110));
  EXPECT_EQ(Phase(5), "held");
  Frames(1);
  EXPECT_EQ(Phase(3), "none");
  EXPECT_EQ(Phase(5), "held");
  // The same id put down again is a new finger.
  Down(3, {50, 50});
  Frames(1);
  EXPECT_EQ(Phase(3), "began");
}

TEST_F(Touches, AQuickTapIsSeenDownForOneFrameThenUp) {
  Down(0, {10, 10});
  // Both reports arrive before a frame, so the release has to wait: frame one shows began, frame
  // two ended, frame three none.
  Up(0, {10, 10});
  Frames(1);
  EXPECT_EQ(Phase(0), "began");
  Frames(1);
  EXPECT_EQ(Phase(0), "ended");
  Frames(1);
  EXPECT_EQ(Phase(0), "none");
  // Down, up and down again before a frame: the finger stays down.
  Down(1, {10, 10});
  Up(1, {10, 10});
  Down(1, {20, 20});
  // The first frame is the begin and the second shows held; a release still waiting from the Up
  // would show ended here.
  Frames(2);
  EXPECT_EQ(Phase(1), "held");
  // Lifting a finger that is not down changes nothing.
  Up(7, {1, 1});
  Frames(1);
  EXPECT_EQ(Phase(7), "none");
}

TEST_F(Touches, TheFirstFingerDrivesThePointerUntilItIsLifted) {
  Down(0, {200, 300});
  Frames(1);
  EXPECT_EQ(Input::pointerTouchId(), 0);
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(200, 300));
  Down(1, {1700, 900});
  Down(0, {250, 300});
  Frames(1);
  EXPECT_EQ(Input::pointerTouchId(), 0) << "a second finger does not take the pointer";
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(250, 300));
  EXPECT_TRUE(Input::GetPointer());
  Up(1, {1700, 900});
  Frames(1);
  EXPECT_TRUE(Input::GetPointer()) << "another finger lifting keeps the pointer held";
  Up(0, {260, 300});
  Frames(1);
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(260, 300));
  Frames(1);
  // The pointer keeps its finger through the frame of the release, and -1 follows a frame later.
  EXPECT_EQ(Input::pointerTouchId(), -1);
  EXPECT_FALSE(Input::GetPointer());
  Down(4, {10, 20});
  Frames(1);
  EXPECT_EQ(Input::pointerTouchId(), 4) << "the next finger down after a lift takes it";
}

class FingerButtons : public Touches {
 protected:
  hr::GameObject* canvas = nullptr;
  // The base fixture is built first, so objects can be created here already. Asking for the
  // UISystem puts it into the world before a test runs its frames.
  FingerButtons() {
    canvas = &hr::GameObject::Create("Canvas");
    canvas->AddComponent<hr::Canvas>();
    canvas->AddComponent<hr::RectTransform>().Stretch();
    world().GetSystem<hr::UISystem>();
  }
  // The listener keeps a reference to clicks, so the caller's counter must outlive any frame that
  // can still deliver a click.
  hr::Button& MakeButton(const char* name, glm::vec2 center, int& clicks) {
    auto& g = hr::GameObject::Create(name, canvas);
    g.AddComponent<hr::RectTransform>().Place({0, 0}, center, {200, 200});
    g.AddComponent<hr::Image>();
    auto& b = g.AddComponent<hr::Button>();
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
};

TEST_F(FingerButtons, ASecondFingerTapsAButtonWhileTheFirstIsHeldElsewhere) {
  int left = 0, right = 0;
  MakeButton("Left", {200, 800}, left);
  hr::Button& hit = MakeButton("Hit", {1700, 800}, right);
  Down(0, {900, 500});  // the thumb on the stick, over no button
  Frames(2);
  for (int tap = 1; tap <= 3; ++tap) {
    Down(1, {1700, 800});
    Frames(1);
    EXPECT_TRUE(hit.pressed) << "the pressed look shows under the finger";
    Up(1, {1700, 800});
    Frames(2);
    // Comparing with the running tap number catches a click counted twice as well as one lost.
    EXPECT_EQ(right, tap);
    EXPECT_FALSE(hit.pressed);
  }
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(Input::GetPointer()) << "the first finger is still down throughout";
}

TEST_F(FingerButtons, EachFingerClicksOnlyTheButtonItPressedAndReleasedOn) {
  int left = 0, right = 0;
  MakeButton("Left", {200, 800}, left);
  MakeButton("Right", {1700, 800}, right);
  // Both fingers at once: the first through the pointer, the second on its own.
  Down(0, {200, 800});
  Down(1, {1700, 800});
  Frames(1);
  Up(0, {200, 800});
  Up(1, {1700, 800});
  Frames(2);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  // A second finger pressed on a button and slid off it clicks nothing.
  Down(0, {900, 500});
  Frames(1);
  Down(1, {1700, 800});
  Frames(1);
  Down(1, {1000, 200});
  Frames(1);
  Up(1, {1000, 200});
  Frames(2);
  EXPECT_EQ(right, 1);
  // Nor does one that lands beside a button and slides onto it.
  Down(2, {1300, 800});
  Frames(1);
  Down(2, {1700, 800});
  // The slide and the lift reach the same frame. The release is over the button, but the press was
  // at 1300, 400 short of its centre at 1700, so no click counts.
  Up(2, {1700, 800});
  Frames(2);
  EXPECT_EQ(right, 1);
}

}  // namespace
