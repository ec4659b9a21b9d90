/*
 * Keeps all input in one static State and turns what is fed between frames into held, down and up
 * answers for the current frame. Keys, taps, fingers and the pointer's held flag wait until
 * BeginFrame applies them, while axes and SetPointerPosition take effect at once. BeginFrame runs
 * BeginTouches first, because the finger that drives the pointer writes the pending state from
 * which the pointer's edges are then worked out.
 */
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
  struct TouchFeed {
    int id;
    glm::vec2 position;
    bool held;
  };
  std::vector<TouchFeed> touchFeed;  // in arrival order, applied at the next frame start
  std::vector<Touch> touches;
  std::vector<int> liftNext;  // fingers put down and lifted before their first frame
  int pointerTouch = -1;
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

void Input::SetTouch(int id, glm::vec2 p, bool held) {
  S().touch = true;
  S().touchFeed.push_back({id, p, held});
}
const std::vector<Touch>& Input::touches() { return S().touches; }
// Fingers that ended in this frame are found too. The result points into the touches vector, so it
// must not be kept past the next BeginFrame.
const Touch* Input::GetTouch(int id) {
  for (const Touch& t : S().touches)
    if (t.id == id) return &t;
  return nullptr;
}
int Input::pointerTouchId() { return S().pointerTouch; }

namespace {

// Passes over ended entries, so a finger from an earlier frame that is lifted and put down again
// within one feed gets a new entry with its own `began`.
Touch* FindTouch(State& s, int id) {
  for (Touch& t : s.touches)
    if (t.id == id && !t.ended) return &t;
  return nullptr;
}

void BeginTouches(State& s) {
  std::erase_if(s.touches, [](const Touch& t) { return t.ended; });
  // A lifted finger keeps the pointer through the frame in which it ended; only now, with its
  // entry erased, can another finger take over.
  if (s.pointerTouch >= 0 && FindTouch(s, s.pointerTouch) == nullptr) s.pointerTouch = -1;
  for (Touch& t : s.touches) t.began = false;
  for (int id : s.liftNext)
    if (Touch* t = FindTouch(s, id)) t->ended = true;
  s.liftNext.clear();
  for (const auto& f : s.touchFeed) {
    Touch* t = FindTouch(s, f.id);
    if (f.held) {
      std::erase(s.liftNext, f.id);  // down again before its first frame: it stays down
      if (t == nullptr) {
        s.touches.push_back({f.id, f.position, true, false});
      } else {
        t->position = f.position;
      }
    } else if (t != nullptr) {
      t->position = f.position;
      // Only fingers put down in this very pump still carry `began` here.
      if (t->began) s.liftNext.push_back(f.id);
      else t->ended = true;
    }
  }
  s.touchFeed.clear();
  if (s.pointerTouch < 0) {
    for (const Touch& t : s.touches)
      if (t.began) {
        s.pointerTouch = t.id;
        break;
      }
  }
  if (s.pointerTouch >= 0) {
    for (const Touch& t : s.touches)
      if (t.id == s.pointerTouch) {
        s.pointer = t.position;
        // Replaces whatever SetPointerHeld fed. Once the finger has ended this is false, so
        // GetPointerUp is true in that same frame.
        s.pointerPending = !t.ended;
        break;
      }
  }
}

}  // namespace

void Input::BeginFrame() {
  State& s = S();
  BeginTouches(s);
  s.down.clear();
  s.up.clear();
  // Earlier taps are released before new input is applied, so a key tapped again since the last
  // frame reads as both up and down in this one.
  for (const auto& k : s.releaseNext) {
    if (s.held.erase(k)) s.up.insert(k);
  }
  s.releaseNext.clear();
  for (const auto& [k, held] : s.pendingKeys) {
    // An edge needs a change of state: feeding true for a key already held gives no second down.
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
    // A tap also lets go of a key that was already held, one frame later.
    s.releaseNext.insert(k);
  }
  s.taps.clear();
  // pointerPending is not cleared here, unlike pendingKeys, so one SetPointerHeld(true) lasts
  // until something changes it.
  s.pointerPrev = s.pointerHeld;
  s.pointerHeld = s.pointerPending;
  s.pointerDown = s.pointerHeld && !s.pointerPrev;
  s.pointerUp = !s.pointerHeld && s.pointerPrev;
}

void Input::Reset() { S() = State{}; }

}  // namespace hr
