/*
 * Turns SDL events into the state hr::Input holds. Each frame needs BeginEvents, then HandleEvent
 * for every event, then EndEvents: the first delivers a pointer release held over from the last
 * pump, the second updates keys, pointer and touches at once, and the third steps the ramped axes
 * from what is held by then. Keyboard and controller buttons meet in Apply, which tells hr::Input
 * only about changes of the combined state. A press and release inside one pump are kept visible
 * to the game, by a tap for keys and a delayed release for the pointer.
 */
#include "engine/render/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

namespace hr::render {

namespace {
constexpr float kStickDeadZone = 0.2f;
constexpr float kMouseXPerPixel = 0.1f;

// Maps a raw stick reading to -1..1 with the dead zone cut out. A raw 16384 is about 0.5 and gives
// (0.5 - 0.2) / 0.8 = 0.375. The clamp matters for -32768, which would otherwise land just below
// -1.
float StickValue(Sint16 raw) {
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (std::fabs(v) < kStickDeadZone) return 0;
  // Rescaled past the dead zone so that small pushes start from zero, not from 0.2.
  return std::copysign((std::fabs(v) - kStickDeadZone) / (1 - kStickDeadZone), v);
}

// Picks the value further from zero, sign kept; a tie goes to the first argument.
float Stronger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }
}  // namespace

void KeyAxis::Step(bool positive, bool negative, float dt) {
  dt = std::max(dt, 0.0f);
  // Opposite keys held together cancel to 0, so the axis falls back as if both were released.
  const float target = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
  if (target == 0) {
    const float fall = gravity * dt;
    // A step that would reach or cross zero lands exactly on it, so the axis comes to rest instead
    // of swinging about 0. With gravity 3 and dt 0.1 the fall is 0.3: 0.5 becomes 0.2, then 0.
    value = std::fabs(value) <= fall ? 0.0f : value - std::copysign(fall, value);
    return;
  }
  if (value * target < 0) value = 0;  // reversing starts from rest, as the usual snap does
  value = std::clamp(value + target * sensitivity * dt, -1.0f, 1.0f);
}

std::string KeyName(int sdlKeycode) {
  switch (sdlKeycode) {
    case SDLK_SPACE: return "space";
    case SDLK_ESCAPE: return "escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return "shift";
    default: break;
  }
  // SDL's keycodes for letters and digits are their ASCII characters, lower case for letters, so
  // the code itself serves as the name.
  if ((sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) || (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9))
    return std::string(1, static_cast<char>(sdlKeycode));
  if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
    std::string name = "f";
    name += std::to_string(sdlKeycode - SDLK_F1 + 1);
    return name;
  }
  return "";
}

InputDevices::InputDevices() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    Log::Warning(std::string("game controllers unavailable: ") + SDL_GetError());
  // Controllers present at start arrive as added events too.
}

InputDevices::~InputDevices() {
  // Controllers are closed before the subsystem they belong to shuts down.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Finds the lowest id no finger on the glass is using. With ids 0 and 2 taken it gives 1.
// HandleEvent calls it only while fewer than kMaxFingers are down, so the ids stay within 0 to 9.
int InputDevices::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool taken = false;
    for (const auto& [key, used] : fingers_) taken = taken || used == id;
    if (!taken) return id;
  }
}

void InputDevices::BeginEvents() {
  pressedThisPump_.clear();
  pointerDownThisPump_ = false;
  // Runs before the new events, so the game had one whole frame with the pointer down, and a new
  // press in this pump comes after the old release.
  if (releasePointerNext_) {
    releasePointerNext_ = false;
    Input::SetPointerHeld(false);
  }
}

void InputDevices::SetKey(const std::string& key, bool held) {
  // KeyName gives an empty name for keys the game does not know; they stop here.
  if (key.empty()) return;
  keys_[key] = held;
  Apply(key);
}

// Recomputes whether a key is held on the keyboard or by a controller and passes on only a change.
// With space held on both, letting go of one leaves it held. Callers update keys_ or padKeys_
// first, as the result is read from those.
void InputDevices::Apply(const std::string& key) {
  auto pad = padKeys_.find(key);
  const bool held = keys_[key] || (pad != padKeys_.end() && pad->second > 0);
  bool& state = combined_[key];
  if (state == held) return;
  state = held;
  if (held) {
    pressedThisPump_[key] = true;
    Input::SetKey(key, true);
  } else if (pressedThisPump_.count(key)) {
    // Down and up before the game saw either: still one frame down, then up.
    Input::TapKey(key);
  } else {
    Input::SetKey(key, false);
  }
}

void InputDevices::SetPointer(float x, float y, bool held) {
  Input::SetPointerPosition({x, y});
  if (held == pointerHeld_) return;
  pointerHeld_ = held;
  if (held) {
    pointerDownThisPump_ = true;
    // A fresh press cancels a release still waiting from earlier in this pump; otherwise the next
    // BeginEvents would lift a pointer that is down.
    releasePointerNext_ = false;
    Input::SetPointerHeld(true);
  } else if (pointerDownThisPump_) {
    // Pressed and released in one pump: the release waits for the next BeginEvents, so that the
    // game sees the press.
    releasePointerNext_ = true;
  } else {
    Input::SetPointerHeld(false);
  }
}

bool InputDevices::HandleEvent(const SDL_Event& e, int windowWidth, int windowHeight) {
  // The lower bound of 1 avoids dividing by zero for a window without size.
  const float sx = kReferenceSize.x / static_cast<float>(std::max(windowWidth, 1));
  const float sy = kReferenceSize.y / static_cast<float>(std::max(windowHeight, 1));
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is swallowed: the key is already held, and only real presses and releases
      // count.
      if (e.key.repeat) return true;
      SetKey(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // the finger events carry it
      Input::SetPointerPosition({static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy});
      // Summed over the pump, since several motions may arrive in one frame; EndEvents turns the
      // total into an axis and clears it.
      if (rightHeld_) mouseDrag_ += static_cast<float>(e.motion.xrel);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT)
        SetPointer(static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy, down);
      if (e.button.button == SDL_BUTTON_RIGHT) rightHeld_ = down;
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Input::SetTouchSeen(true);
      const auto key =
          std::make_pair(static_cast<long long>(e.tfinger.touchId), static_cast<long long>(e.tfinger.fingerId));
      auto it = fingers_.find(key);
      if (it == fingers_.end()) {
        // A finger must start with a down event to get an id. Motion or lifting of an unknown one,
        // or a finger beyond the limit, is consumed without effect.
        if (e.type != SDL_FINGERDOWN || fingers_.size() >= kMaxFingers) return true;
        it = fingers_.emplace(key, FreeFingerId()).first;
      }
      // SDL gives finger positions as fractions of the window. NaN would pass through clamp
      // unchanged, so values that are not finite become 0 first.
      const auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
      const glm::vec2 at{unit(e.tfinger.x) * kReferenceSize.x, unit(e.tfinger.y) * kReferenceSize.y};
      const bool held = e.type != SDL_FINGERUP;
      Input::SetTouch(it->second, at, held);
      // Erased only after hr::Input was told of the lift, since the id comes from this entry; from
      // here on it can be reused.
      if (!held) fingers_.erase(it);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_IsGameController(e.cdevice.which)) return true;
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (pad == nullptr) {
        Log::Warning(std::string("a game controller could not be opened: ") + SDL_GetError());
        return true;
      }
      // An added event carries a device index, while a removed one carries the instance id, so the
      // map is keyed by the latter.
      const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (pads_.count(id)) {
        // Opening a controller that is already open adds a reference in SDL; this close drops it
        // and leaves the stored handle valid.
        SDL_GameControllerClose(pad);
        return true;
      }
      pads_[id] = pad;
      const char* name = SDL_GameControllerName(pad);
      Log::Info(std::string("game controller connected: ") + (name ? name : "unnamed"));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return true;
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      Log::Info("game controller disconnected");
      if (pads_.empty()) {
        // Nothing may stay held by a controller that is gone.
        padX_ = padY_ = padLook_ = 0;
        // The names are copied out because the counts must be gone before Apply runs: it then sees
        // only the keyboard, and a key still held there stays held.
        std::vector<std::string> held;
        for (auto& [key, count] : padKeys_) held.push_back(key);
        padKeys_.clear();
        for (const std::string& key : held) Apply(key);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const float v = StickValue(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padX_ = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padY_ = -v;  // SDL's y grows downwards
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) padLook_ = v;
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      std::vector<std::string> names;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: names = {"space", "return"}; break;
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_B: names = {"escape"}; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: names = {"left"}; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: names = {"right"}; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: names = {"up"}; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: names = {"down"}; break;
        default: break;
      }
      for (const std::string& n : names) {
        int& count = padKeys_[n];
        // Counts holders, so a button let go on one controller does not release a key another
        // still holds. The floor at 0 absorbs a release whose press was cleared away.
        count = std::max(0, count + (down ? 1 : -1));
        Apply(n);
      }
      return true;
    }
    default: return false;
  }
}

void InputDevices::WriteAxis(const std::string& name, float value) {
  auto it = written_.find(name);
  // Only changes are written, so the runner or an on-screen stick can hold an axis too.
  if (it != written_.end() && it->second == value) return;
  // An axis that has never moved is noted but not written, so starting up does not overwrite a
  // value set by someone else.
  if (it == written_.end() && value == 0) {
    written_[name] = 0;
    return;
  }
  written_[name] = value;
  Input::SetAxis(name, value);
}

void InputDevices::EndEvents(float dt) {
  auto held = [this](const char* k) {
    auto it = combined_.find(k);
    return it != combined_.end() && it->second;
  };
  horizontal_.Step(held("d") || held("right"), held("a") || held("left"), dt);
  vertical_.Step(held("w") || held("up"), held("s") || held("down"), dt);
  WriteAxis("Horizontal", Stronger(horizontal_.value, padX_));
  WriteAxis("Vertical", Stronger(vertical_.value, padY_));
  // Ten pixels of drag in one pump already give the full 1; five give 0.5. The total is cleared
  // below, so the axis returns to 0 when the mouse rests.
  const float drag = std::clamp(mouseDrag_ * kMouseXPerPixel, -1.0f, 1.0f);
  mouseDrag_ = 0;
  WriteAxis("Mouse X", Stronger(drag, padLook_));
}

}  // namespace hr::render
