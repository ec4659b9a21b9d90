/*
 * Implements the visibility and click rules of the widgets and the fields they expose for
 * inspection. Visibility depends on the nearest canvas found by walking up the parents, and a
 * button builds its clickable state on that of its graphic. Pointer input and the Click operation
 * both end in Button::Click, which checks the state again before it runs the listeners.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/UISystem.h"

namespace hr {

void Canvas::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("sortingOrder", sortingOrder).Add("external", external);
}

// The walk starts at the graphic's own object; null means no canvas lies on the way to the root,
// and then the graphic is never shown.
Canvas* Graphic::canvas() const {
  for (Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

bool Graphic::IsShown() const {
  if (!isActiveAndEnabled()) return false;
  Canvas* c = canvas();
  return c != nullptr && c->enabled();
}

void Graphic::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("color", color).Add("raycastTarget", raycastTarget);
}

namespace {
const char* FillName(ImageFill m) {
  switch (m) {
    case ImageFill::None: return "none";
    case ImageFill::Horizontal: return "horizontal";
    case ImageFill::Vertical: return "vertical";
    case ImageFill::Radial: return "radial";
  }
  return "none";
}
}  // namespace

void Image::Fields(FieldList& f) {
  Graphic::Fields(f);
  f.Add("sprite", sprite).Add("overrideSprite", overrideSprite).Add("backdrop", backdrop);
  f.AddComputed("fillMethod", [this] { return Json(FillName(fillMethod)); });
  f.AddComputed(
      "fillAmount", [this] { return Json(fillAmount); },
      [this](const Json& j, std::string& err) {
        float v = 0;
        // A value that fails to parse leaves fillAmount as it was; one out of range is accepted
        // and clamped, so 1.5 is stored as 1.
        if (!FieldTraits<float>::Set(v, j, err)) return false;
        fillAmount = std::clamp(v, 0.0f, 1.0f);
        return true;
      });
}

void Text::Fields(FieldList& f) {
  Graphic::Fields(f);
  f.Add("text", text).Add("fontSize", fontSize).Add("bold", bold);
}

bool Button::IsClickable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Only a graphic on the button's own object is consulted; without one, the button needs no
  // canvas to be clickable.
  if (auto* g = gameObject().GetComponent<Graphic>()) return g->IsShown();
  return true;
}

bool Button::Click() {
  if (!IsClickable()) return false;
  onClick.Invoke();
  return true;
}

void Button::Awake() { World::Current().GetSystem<UISystem>(); }

// A button switched off while held would otherwise come back still looking hovered or pressed.
void Button::OnDisable() {
  hovered = false;
  pressed = false;
}

void Button::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("interactable", interactable);
  f.AddReadOnly("hovered", hovered).AddReadOnly("pressed", pressed);
  f.AddComputed("listeners", [this] { return Json(onClick.Count()); });
}

void Button::Operations(OpList& ops) {
  ops.Add("Click", [this] { return Click(); });
}

}  // namespace hr
