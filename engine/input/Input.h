// Input: virtual axes ("Horizontal", "Vertical", "Mouse X"), keys and the primary pointer.
// Devices (keyboard, gamepad, touch stick) and the automation runner feed it; the game reads it.
// Pointer positions are in the 1920 x 1080 reference frame, from the top left.
#pragma once
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace hr {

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

  /// Called by the world at the start of every frame: applies what was fed since the last frame.
  static void BeginFrame();
  static void Reset();
};

}  // namespace hr
