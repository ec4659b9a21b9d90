#include "engine/input/Input.h"

#include <algorithm>
#include <map>
#include <set>

namespace hr {
namespace {
struct State {
  std::map<std::string, float, std::less<>> axes;
  std::set<std::string, std::less<>> held, down, up;
  std::map<std::string, bool> pendingKeys;  // key -> held, applied at the next frame start
  std::set<std::string> taps, releaseNext;
  glm::vec2 pointer{-1.0f, -1.0f};
  bool pointerHeld = false, pointerPending = false, pointerPrev = false;
  bool pointerDown = false, pointerUp = false;
  bool touch = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

float Input::GetAxis(std::string_view name) {
  auto& a = S().axes;
  auto it = a.find(name);
  return it == a.end() ? 0.0f : it->second;
}

void Input::SetAxis(const std::string& name, float value) { S().axes[name] = std::clamp(value, -1.0f, 1.0f); }

bool Input::GetKey(std::string_view k) { return S().held.count(k) != 0; }
bool Input::GetKeyDown(std::string_view k) { return S().down.count(k) != 0; }
bool Input::GetKeyUp(std::string_view k) { return S().up.count(k) != 0; }
void Input::SetKey(const std::string& key, bool held) { S().pendingKeys[key] = held; }
void Input::TapKey(const std::string& key) { S().taps.insert(key); }

glm::vec2 Input::pointerPosition() { return S().pointer; }
void Input::SetPointerPosition(glm::vec2 p) { S().pointer = p; }
bool Input::GetPointer() { return S().pointerHeld; }
bool Input::GetPointerDown() { return S().pointerDown; }
bool Input::GetPointerUp() { return S().pointerUp; }
void Input::SetPointerHeld(bool held) { S().pointerPending = held; }
bool Input::touchSeen() { return S().touch; }
void Input::SetTouchSeen(bool seen) { S().touch = seen; }

void Input::BeginFrame() {
  State& s = S();
  s.down.clear();
  s.up.clear();
  for (const auto& k : s.releaseNext) {
    if (s.held.erase(k)) s.up.insert(k);
  }
  s.releaseNext.clear();
  for (const auto& [k, held] : s.pendingKeys) {
    if (held && !s.held.count(k)) {
      s.held.insert(k);
      s.down.insert(k);
    } else if (!held && s.held.count(k)) {
      s.held.erase(k);
      s.up.insert(k);
    }
  }
  s.pendingKeys.clear();
  for (const auto& k : s.taps) {
    if (!s.held.count(k)) {
      s.held.insert(k);
      s.down.insert(k);
    }
    s.releaseNext.insert(k);
  }
  s.taps.clear();
  s.pointerPrev = s.pointerHeld;
  s.pointerHeld = s.pointerPending;
  s.pointerDown = s.pointerHeld && !s.pointerPrev;
  s.pointerUp = !s.pointerHeld && s.pointerPrev;
}

void Input::Reset() { S() = State{}; }

}  // namespace hr
