/*
 * Feeds SDL events to InputDevices and checks what the game then reads through Input. Small
 * builders make the events by hand, and the fixture's Frame passes them between BeginEvents and
 * EndEvents before it steps the world, so each check sees the state of the frame just run. Most
 * expected numbers follow from two scales: a keyboard axis moves 3 per second, which is 0.01 in a
 * default frame, and window positions are stretched to a 1920 x 1080 reference screen. The
 * controller test instead drains SDL's own event queue, fed by a virtual joystick.
 */
#include "engine/render/InputDevices.h"

#include <SDL.h>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

namespace hr::render {
namespace {

// Steps the axis once per row. Holding one direction moves it by 3 * dt towards that end, and
// holding neither or both moves it towards 0 by the same amount. A reversal drops the old value
// first: from 0.8 with the negative key held for 0.1 s the result is 0 - 0.3, not 0.8 - 0.3.
TEST(KeyAxis, RampsUpFallsBackToExactlyZeroAndSnapsOnReversal) {
  struct Case {
    float start;
    bool positive, negative;
    float dt, expected;
  };
  const Case cases[] = {
      {0, true, false, 0.1f, 0.3f},  // ramps at 3 per second
      {0.9f, true, false, 0.1f, 1},  // and stops at 1
      {0, false, true, 0.2f, -0.6f},
      {0.5f, false, false, 0.1f, 0.2f},  // falls back at 3 per second
      {0.2f, false, false, 0.1f, 0},     // to exactly 0, not past it
      {-0.05f, false, false, 1.0f / 300, 0.0f - 0.05f + 0.01f},
      {0.8f, false, true, 0.1f, -0.3f},  // reversal starts from 0
      {0.4f, true, true, 0.1f, 0.1f},    // both held: no direction
      {0.3f, true, false, -1, 0.3f},     // a negative step does nothing
  };
  for (const Case& c : cases) {
    KeyAxis axis;
    axis.value = c.start;
    axis.Step(c.positive, c.negative, c.dt);
    EXPECT_NEAR(axis.value, c.expected, 1e-5f) << c.start << " " << c.positive << c.negative;
  }
  // Each step takes off 0.01, so about 100 steps bring 1 down to 0 and the rest must leave it
  // there. The comparison is exact because rounding left over from the steps must not remain as a
  // tiny push.
  KeyAxis axis;
  axis.value = 1;
  for (int i = 0; i < 200; ++i) axis.Step(false, false, 1.0f / 300);
  EXPECT_EQ(axis.value, 0.0f);
}

TEST(KeyName, NamesTheKeysTheGameReads) {
  struct Case {
    int key;
    const char* name;
  };
  // Both enter keys share the name "return", so the game need not tell them apart. Print Screen
  // stands for keys without a name, which give an empty string.
  for (const Case& c : {Case{SDLK_SPACE, "space"}, Case{SDLK_ESCAPE, "escape"}, Case{SDLK_RETURN, "return"},
                        Case{SDLK_KP_ENTER, "return"}, Case{SDLK_w, "w"}, Case{SDLK_LEFT, "left"},
                        Case{SDLK_F11, "f11"}, Case{SDLK_7, "7"}, Case{SDLK_PRINTSCREEN, ""}}) {
    EXPECT_EQ(KeyName(c.key), c.name);
  }
}

SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The position is in window units, which HandleEvent scales by the window size it is given.
SDL_Event MouseButton(int button, bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = static_cast<Uint8>(button);
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(int x, int y, int dx) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  return e;
}

// Unlike the mouse builders, x and y here are fractions of the window, so 0.25 of the width is 480
// on the reference screen. The id can be any number; it is not the small id that the touch list
// shows.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A 640 x 360 window: one window unit is three reference units.
class InputDevicesTest : public ::testing::Test {
 protected:
  World world;
  InputDevices devices;
  // One whole frame in the order the devices need: open the batch, handle the events in the order
  // listed, close it with the time step that moves the keyboard axes, then run the world. The
  // short default step keeps a single frame's ramp down to 0.01.
  void Frame(std::initializer_list<SDL_Event> events = {}, float dt = 1.0f / 300) {
    devices.BeginEvents();
    for (const SDL_Event& e : events) devices.HandleEvent(e, 640, 360);
    devices.EndEvents(dt);
    world.Frame(dt);
  }
};

TEST_F(InputDevicesTest, KeysFeedTheAxesAndReleaseBringsThemBackToZero) {
  Frame({Key(SDLK_d, true), Key(SDLK_UP, true)});
  EXPECT_TRUE(Input::GetKeyDown("d"));
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.01f, 1e-5f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.01f, 1e-5f);
  // With the 0.01 of the first frame, 120 more steps would reach 1.21, so this also checks that
  // the axis stops at 1.
  for (int i = 0; i < 120; ++i) Frame({Key(SDLK_d, true, true)});  // repeats change nothing
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  // Both keys change in the same frame, so the axis goes from 1 straight to about -0.01 without
  // passing through the values between.
  Frame({Key(SDLK_d, false), Key(SDLK_a, true)});
  EXPECT_TRUE(Input::GetKeyUp("d"));
  EXPECT_LT(Input::GetAxis("Horizontal"), 0) << "reversal";
  Frame({Key(SDLK_a, false), Key(SDLK_UP, false)});
  // Vertical has been held since the first frame and stands near 1, so it needs about 100 frames
  // to come to rest; 120 leaves some slack.
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  // At rest the keyboard leaves axes alone, so another feeder can hold one.
  Input::SetAxis("Vertical", 0.7f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.7f);
}

// Both events arrive in one batch, yet the game sees the press in that frame and the release in
// the next. If the two cancelled out within the frame, a quick tap would be lost.
TEST_F(InputDevicesTest, AKeyTappedWithinOneFrameIsStillSeenDownThenUp) {
  Frame({Key(SDLK_SPACE, true), Key(SDLK_SPACE, false)});
  EXPECT_TRUE(Input::GetKeyDown("space"));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp("space"));
  EXPECT_FALSE(Input::GetKey("space"));
}

TEST_F(InputDevicesTest, AQuickClickReachesTheButtonUnderThePointer) {
  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& g = GameObject::Create("Play", &canvas);
  g.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {300, 120});  // 810..1110 x 480..600
  g.AddComponent<Image>();
  int clicks = 0;
  g.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
  world.GetSystem<UISystem>();
  Frame({Motion(320, 180, 0)});
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(960, 540));
  // The window's centre, 320 x 180, is 960 x 540 on the reference screen, inside the button. As
  // with a tapped key, the release is held over to the next frame, so the click is counted only
  // after that frame has run.
  Frame({MouseButton(SDL_BUTTON_LEFT, true, 320, 180), MouseButton(SDL_BUTTON_LEFT, false, 320, 180)});
  EXPECT_TRUE(Input::GetPointerDown());
  Frame();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_EQ(clicks, 1);
  // Pressed on the button, released off it: no click.
  Frame({MouseButton(SDL_BUTTON_LEFT, true, 320, 180)});
  // The pointer moves before the button comes up, so the release lands at 30 x 30 on the reference
  // screen, well outside the button.
  Frame({Motion(10, 10, 0), MouseButton(SDL_BUTTON_LEFT, false, 10, 10)});
  Frame();
  EXPECT_EQ(clicks, 1);
}

// Each window unit of horizontal movement is worth 0.1 while the right button is held: 3 units
// give 0.3, and -40 would give -4 but is clamped to -1. The value lasts one frame, so a still
// mouse reads 0 even with the button down. Order inside a batch matters: movement after the press
// counts, movement after the release does not.
TEST_F(InputDevicesTest, RightDragFeedsMouseXForOneFrame) {
  Frame({Motion(100, 100, 5)});
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "moving without the right button turns nothing";
  Frame({MouseButton(SDL_BUTTON_RIGHT, true, 100, 100), Motion(103, 100, 3)});
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 0.3f, 1e-5f);
  Frame({Motion(60, 100, -40)});
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -1);
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  Frame({MouseButton(SDL_BUTTON_RIGHT, false, 60, 100), Motion(90, 100, 30)});
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputDevicesTest, TheFirstFingerIsThePointerAndTouchIsRemembered) {
  EXPECT_FALSE(Input::touchSeen());
  Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f), Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)});
  EXPECT_TRUE(Input::touchSeen());
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(480, 540));
  // Finger 8 moves first but is not the pointer, so only finger 7 counts. Its y of 2.0 lies below
  // the window and is held at 1080.
  Frame({Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f), Finger(SDL_FINGERMOTION, 7, 0.5f, 2.0f)});
  EXPECT_EQ(Input::pointerPosition(), glm::vec2(960, 1080)) << "positions are clamped to the screen";
  Frame({Finger(SDL_FINGERUP, 8, 0.1f, 0.1f)});
  EXPECT_TRUE(Input::GetPointer()) << "another finger lifting keeps the pointer held";
  Frame({Finger(SDL_FINGERUP, 7, 0.5f, 0.5f)});
  EXPECT_TRUE(Input::GetPointerUp());
  // Mouse events that SDL makes up from touches are not a second pointer.
  SDL_Event fake = MouseButton(SDL_BUTTON_LEFT, true, 0, 0);
  fake.button.which = SDL_TOUCH_MOUSEID;
  Frame({fake});
  EXPECT_FALSE(Input::GetPointer());
}

// SDL's finger ids are mapped to the lowest free small id: 1001 becomes 0 and 77 becomes 1. A
// lifted finger stays in the list, marked as ended, for the frame in which it lifts; after that
// its id can go to a new finger.
TEST_F(InputDevicesTest, EveryFingerReachesTheTouchListUnderASmallIdReusedOnceLifted) {
  Frame({Finger(SDL_FINGERDOWN, 1001, 0.1f, 0.5f), Finger(SDL_FINGERDOWN, 77, 0.9f, 0.5f)});
  ASSERT_EQ(Input::touches().size(), 2u);
  EXPECT_EQ(Input::touches()[0].id, 0);
  EXPECT_EQ(Input::touches()[1].id, 1);
  EXPECT_EQ(Input::GetTouch(1)->position, glm::vec2(1728, 540));
  Frame({Finger(SDL_FINGERMOTION, 77, 0.8f, 0.25f), Finger(SDL_FINGERUP, 1001, 0.1f, 0.5f)});
  EXPECT_EQ(Input::GetTouch(1)->position, glm::vec2(1536, 270));
  EXPECT_TRUE(Input::GetTouch(0)->ended);
  Frame({Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
  EXPECT_EQ(Input::GetTouch(0)->position, glm::vec2(960, 540)) << "the lifted finger's id is free again";
  EXPECT_TRUE(Input::GetTouch(0)->began);
  // Motion of a finger never seen down, and positions that are not numbers, do no harm.
  SDL_Event odd = Finger(SDL_FINGERMOTION, 9, std::nanf(""), 0.5f);
  // Finger 9 adds no touch, so the three are fingers 5, 77 and 6. Both NaN and infinity become 0,
  // whereas a finite value that is too large is clamped to the far edge.
  Frame({odd, Finger(SDL_FINGERDOWN, 6, std::nanf(""), INFINITY)});
  EXPECT_EQ(Input::touches().size(), 3u);
  EXPECT_EQ(Input::GetTouch(2)->position, glm::vec2(0, 0));
  // No more than ten fingers are followed.
  std::vector<SDL_Event> many;
  // Three fingers are already down, so only seven of these twenty find a place.
  for (int f = 100; f < 120; ++f) many.push_back(Finger(SDL_FINGERDOWN, f, 0.5f, 0.5f));
  // Frame takes an initializer list, which cannot be made from a vector, so its steps are repeated
  // here.
  devices.BeginEvents();
  for (const SDL_Event& e : many) devices.HandleEvent(e, 640, 360);
  devices.EndEvents(1.0f / 300);
  world.Frame(1.0f / 300);
  EXPECT_EQ(Input::touches().size(), 10u);
}

// A virtual controller plugged in and out through SDL's own joystick layer.
TEST_F(InputDevicesTest, ControllerHotPlugSticksAndButtons) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  // Runs a frame on real SDL events. The joystick update turns values set on the virtual stick
  // into events, and the queue is emptied before the devices see the batch.
  auto pump = [&] {
    SDL_PumpEvents();
    SDL_JoystickUpdate();
    std::vector<SDL_Event> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) events.push_back(e);
    devices.BeginEvents();
    for (const SDL_Event& ev : events) devices.HandleEvent(ev, 640, 360);
    devices.EndEvents(1.0f / 300);
    world.Frame();
  };
  pump();
  ASSERT_EQ(devices.controllers(), 1);
  // SDL counts stick up as negative, so -32768 must come out as +1 on Vertical. The right stick is
  // pushed half-way, and button A has to act as both "space" and "return".
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_RIGHTX, 16384);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  pump();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1) << "stick up is forward";
  EXPECT_GT(Input::GetAxis("Mouse X"), 0.2f);
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_TRUE(Input::GetKeyDown("return"));
  // 3000 of 32767 is about 0.09 of full travel, and it must read as exactly 0 rather than as a
  // small push.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
  pump();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  // Unplugged while held: nothing stays pushed.
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  pump();
  pump();
  EXPECT_EQ(devices.controllers(), 0);
  EXPECT_FALSE(Input::GetKey("space"));
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace hr::render
