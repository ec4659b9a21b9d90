// The on-screen controls of a touch screen. TouchStick turns a drag that starts on its pad into
// "Horizontal" and "Vertical", its knob following that finger alone (or the mouse); TouchControls shows its objects
// only once a touch screen has been seen, so mouse and keyboard players keep a clear screen.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

class TouchStick : public hr::Component {
  HR_COMPONENT(TouchStick)

 public:
  /// Moved with the finger, within the pad.
  hr::Ref<hr::RectTransform> knob;
  /// Share of the pad's half size the finger must leave the centre by to count. [0, 1)
  float deadZone = 0.1f;

  bool dragging() const { return dragging_; }
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void Fields(hr::FieldList& fields) override;

 private:
  void Release();
  /// The pad is the topmost graphic at this reference-frame point: a panel over it keeps the
  /// finger from the stick.
  bool OnPad(glm::vec2 point) const;
  bool dragging_ = false;
  int finger_ = -1;
  bool justEnabled_ = false;  // the touch that owns the stick; -1 for the mouse pointer
};

class TouchControls : public hr::Component {
  HR_COMPONENT(TouchControls)

 public:
  /// Shown while a touch screen has been seen.
  std::vector<hr::Ref<hr::GameObject>> touchOnly;
  /// Hidden then: what a mouse player uses in their place.
  std::vector<hr::Ref<hr::GameObject>> pointerOnly;

  void Update() override;
  void Fields(hr::FieldList& fields) override;
};
