// Input: virtual axes ("Horizontal", "Vertical", "Mouse X"), keys, the primary pointer and the
// fingers on a touch screen. Devices (keyboard, gamepad, touch) and the automation runner feed it;
// the game reads it. Positions are in the 1920 x 1080 reference frame, from the top left.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace hr {

/// A finger on the screen in this frame.
struct Touch {
  int id = 0;
  glm::vec2 position{0.0f, 0.0f};
  /// Put down in this frame.
  bool began = false;
  /// Lifted in this frame; gone from the list in the next.
  bool ended = false;
};

class Input {
 public:
  static float GetAxis(std::string_view name);
  /// Holds an axis at a value until changed. [-1, 1]
  static void SetAxis(const std::string& name, float value);

  /// Key names: "space", "escape", "return", "w", "a", "left", ... (lower case).
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);
  /// Devices: the key is held (true) or released (false) from the next frame on.
  static void SetKey(const std::string& key, bool held);
  /// The runner's tap: down in the next frame, up in the frame after.
  static void TapKey(const std::string& key);

  static glm::vec2 pointerPosition();
  static void SetPointerPosition(glm::vec2 referencePosition);
  static bool GetPointer();
  static bool GetPointerDown();
  static bool GetPointerUp();
  static void SetPointerHeld(bool held);
  /// Whether a touch screen has been seen (shows the on-screen controls).
  static bool touchSeen();
  static void SetTouchSeen(bool seen);

  /// Devices: finger `id` is down at a position (held) or lifted (not held), from the next frame
  /// on. A finger put down and lifted between two frames is still seen down for one frame. The
  /// first finger down while no finger drives the pointer also drives the pointer until lifted.
  static void SetTouch(int id, glm::vec2 referencePosition, bool held);
  /// The fingers of this frame, in the order they were put down.
  static const std::vector<Touch>& touches();
  /// This frame's finger with that id, or null.
  static const Touch* GetTouch(int id);
  /// The id of the finger that drives the pointer in this frame, or -1 (mouse, runner).
  static int pointerTouchId();

  /// Called by the world at the start of every frame: applies what was fed since the last frame.
  static void BeginFrame();
  static void Reset();
};

}  // namespace hr
