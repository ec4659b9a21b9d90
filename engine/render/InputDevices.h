// The window's input devices feeding hr::Input: keyboard (keys and the ramped "Horizontal" and
// "Vertical" axes), mouse (pointer and right-button drag as "Mouse X"), game controllers with
// hot-plug (sticks, south button, Start) and touch (every finger, under small ids reused once
// lifted; hr::Input makes the first of them the pointer).
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace hr::render {

/// A keyboard axis: moves towards the held direction at `sensitivity` per second, back towards 0
/// at `gravity` per second once released, and snaps through 0 when the direction reverses.
struct KeyAxis {
  float value = 0;
  float sensitivity = 3;
  float gravity = 3;
  /// Steps the value for keys held in the positive and negative directions. [dt >= 0]
  void Step(bool positive, bool negative, float dt);
};

/// The hr::Input key name of an SDL key ("space", "escape", "return", "w", "left", ...), or ""
/// for keys the game has no name for.
std::string KeyName(int sdlKeycode);

class InputDevices {
 public:
  InputDevices();
  ~InputDevices();
  InputDevices(const InputDevices&) = delete;
  InputDevices& operator=(const InputDevices&) = delete;

  /// Call at the start of a frame's event handling: applies releases held back by one frame.
  void BeginEvents();
  /// Takes one SDL event; the window's size in SDL's window units maps positions to the
  /// reference frame. True if the event was an input event.
  bool HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight);
  /// After the events: steps the axes by dt and writes the ones that changed to hr::Input.
  void EndEvents(float dt);

  int controllers() const { return static_cast<int>(pads_.size()); }

 private:
  void SetKey(const std::string& key, bool held);
  void Apply(const std::string& key);
  void SetPointer(float x, float y, bool held);
  void WriteAxis(const std::string& name, float value);

  std::map<std::string, bool> keys_;      // held on the keyboard, by key name
  std::map<std::string, bool> combined_;  // held on any device, as hr::Input was told
  std::map<std::string, bool> pressedThisPump_;
  std::map<int, _SDL_GameController*> pads_;  // by joystick instance id
  KeyAxis horizontal_, vertical_;
  float padX_ = 0, padY_ = 0, padLook_ = 0;
  float mouseDrag_ = 0;
  bool rightHeld_ = false;
  bool pointerHeld_ = false;
  bool pointerDownThisPump_ = false;
  bool releasePointerNext_ = false;
  static constexpr std::size_t kMaxFingers = 10;
  int FreeFingerId() const;
  std::map<std::pair<long long, long long>, int> fingers_;  // (touch device, finger) -> id
  std::map<std::string, float> written_;
  std::map<std::string, int> padKeys_;  // key name -> controllers holding it
};

}  // namespace hr::render
