/*
 * Turns a drag on a pad into the "Horizontal" and "Vertical" axes, and switches object groups by
 * whether touch has been seen. TouchStick's Update first picks an owner for the stick, then
 * follows that touch or the mouse until it ends, when Release zeroes the axes and centres the
 * knob.
 */
#include "gameplay/TouchStick.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

bool TouchStick::OnPad(glm::vec2 point) const {
  const hr::Graphic* top = hr::UISystem::GraphicAt(point);
  return top != nullptr && &top->gameObject() == &gameObject();
}

void TouchStick::Update() {
  auto* pad = gameObject().GetComponent<hr::RectTransform>();
  if (pad == nullptr) return;
  const hr::UiRect rect = pad->WorldRect();
  if (!dragging_) {
    // Whichever finger lands on the pad owns the stick, so another can press the buttons.
    // Just shown: the touch that revealed the controls may already rest on the pad.
    for (const hr::Touch& t : hr::Input::touches())
      if ((t.began || justEnabled_) && !t.ended && OnPad(t.position)) {
        finger_ = t.id;
        dragging_ = true;
        break;
      }
    // The mouse may take the stick only while no touch drives the pointer.
    if (!dragging_ && hr::Input::pointerTouchId() < 0 && hr::Input::GetPointerDown() &&
        OnPad(hr::Input::pointerPosition())) {
      finger_ = -1;
      dragging_ = true;
    }
  }
  justEnabled_ = false;
  if (!dragging_) return;
  glm::vec2 finger = hr::Input::pointerPosition();
  bool held = hr::Input::GetPointer();
  if (finger_ >= 0) {
    const hr::Touch* t = hr::Input::GetTouch(finger_);
    // A touch that can no longer be found counts as lifted.
    held = t != nullptr && !t->ended;
    if (t) finger = t->position;
  }
  if (!held) {
    Release();
    return;
  }
  const glm::vec2 half = rect.size() * 0.5f;
  if (!(half.x > 0.0f && half.y > 0.0f)) return;
  // Measured in half pad sizes: on a pad 200 wide, 50 right of the centre gives 0.5.
  glm::vec2 push = (hr::UiScreen::FromReference(finger) - rect.center()) / half;
  if (!std::isfinite(push.x) || !std::isfinite(push.y)) push = glm::vec2(0.0f);
  const float length = glm::length(push);
  if (length > 1.0f) push /= length;
  // Values past the dead zone aren't rescaled: with 0.1, a push of 0.09 gives 0 and 0.11 gives
  // 0.11.
  const glm::vec2 axes = length < deadZone ? glm::vec2(0.0f) : push;
  // Screen y grows downwards; forward on the stick is up.
  hr::Input::SetAxis("Horizontal", axes.x);
  hr::Input::SetAxis("Vertical", -axes.y);
  // Uses push, not axes, so the knob moves inside the dead zone too. A full push takes it 60% of
  // the way to the edge.
  if (hr::RectTransform* k = knob.get()) k->anchoredPosition = push * half * 0.6f;
}

void TouchStick::OnEnable() { justEnabled_ = true; }

void TouchStick::OnDisable() {
  // Without a drag the axes are left alone, as something else may have set them.
  if (dragging_) Release();
}

void TouchStick::Release() {
  dragging_ = false;
  finger_ = -1;
  hr::Input::SetAxis("Horizontal", 0.0f);
  hr::Input::SetAxis("Vertical", 0.0f);
  if (hr::RectTransform* k = knob.get()) k->anchoredPosition = glm::vec2(0.0f);
}

void TouchStick::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("knob", knob).Add("deadZone", deadZone).AddComputed("dragging", [this] { return hr::Json(dragging_); });
}

void TouchControls::Update() {
  const bool touch = hr::Input::touchSeen();
  // SetActive is called only on a mismatch, not on each frame.
  for (auto& g : touchOnly)
    if (g && g->activeSelf() != touch) g->SetActive(touch);
  for (auto& g : pointerOnly)
    if (g && g->activeSelf() == touch) g->SetActive(!touch);
}

void TouchControls::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("touchOnly", touchOnly).Add("pointerOnly", pointerOnly);
}
