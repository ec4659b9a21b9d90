/*
 * Turns pointer and finger input into hover, press and click state on buttons, and supplies the
 * draw order that hit testing relies on. Drawing order and hit testing share one list: DrawOrder
 * collects the shown graphics back to front, and GraphicAt walks it from the end so that what is
 * seen on top is hit first. PreFrame handles the extra fingers before the main pointer, and both
 * resolve their target through ButtonAt. A click needs press and release to resolve to the same
 * button.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace hr {
namespace {

struct Drawn {
  Graphic* graphic;
  int order;  // its canvas's sortingOrder
};

// Carries the nearest canvas down the tree, so that no graphic looks for its own: the same test
// as Graphic::IsShown, which walks up from each one.
void CollectDepthFirst(GameObject& g, Canvas* above, std::vector<Drawn>& out) {
  if (!g.activeInHierarchy()) return;
  Canvas* canvas = g.GetComponent<Canvas>();
  // A disabled canvas is still handed down, so it hides the graphics below it until a nested
  // canvas takes over; that one counts by its own enabled state alone.
  if (canvas == nullptr) canvas = above;
  if (canvas != nullptr && canvas->enabled())
    for (Graphic* gr : g.GetComponents<Graphic>())
      if (gr->isActiveAndEnabled()) out.push_back({gr, canvas->sortingOrder});
  for (Transform* child : g.transform().children()) CollectDepthFirst(child->gameObject(), canvas, out);
}

// Climbs from the graphic itself, so a label or icon inside a button leads to that button. The
// button test comes before the canvas test, so a button on the canvas's own object is still found.
Button* ButtonOf(Graphic* g) {
  for (Transform* t = &g->transform(); t; t = t->parent()) {
    if (auto* b = t->gameObject().GetComponent<Button>()) return b;
    // A canvas ends the search: buttons never reach across canvases.
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

std::vector<Graphic*> UISystem::DrawOrder() {
  std::vector<Drawn> drawn;
  World::Current().ForEachObject([&](GameObject& g) {
    if (g.transform().parent() == nullptr) CollectDepthFirst(g, nullptr, drawn);
  });
  // Stability keeps hierarchy order among equal orders: A(0), B(5), C(0) becomes A, C, B.
  std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.order < b.order; });
  std::vector<Graphic*> out;
  out.reserve(drawn.size());
  for (const Drawn& d : drawn) out.push_back(d.graphic);
  return out;
}

Graphic* UISystem::GraphicAt(glm::vec2 referencePoint) {
  const glm::vec2 point = UiScreen::FromReference(referencePoint);
  const auto order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    auto* rt = g->gameObject().GetComponent<RectTransform>();
    if (rt && rt->WorldRect().Contains(point)) return g;
  }
  return nullptr;
}

Button* UISystem::ButtonAt(glm::vec2 point) {
  Graphic* top = GraphicAt(point);
  if (top == nullptr) return nullptr;
  Button* b = ButtonOf(top);
  // A top graphic without a clickable button gives null; the search does not go on to what lies
  // behind it.
  return b && b->IsClickable() ? b : nullptr;
}

std::vector<WidgetInfo> UISystem::VisibleWidgets() {
  std::vector<WidgetInfo> out;
  for (Graphic* g : DrawOrder()) {
    Canvas* c = g->canvas();
    if (c == nullptr || c->external || !(g->color.a > 0.0f)) continue;
    auto* rt = g->gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) continue;
    WidgetInfo w{g->gameObject().name, "image", rt->ScreenRect()};
    if (auto* text = dynamic_cast<Text*>(g)) {
      if (text->text.empty()) continue;
      w.kind = "text";
    } else if (auto* image = dynamic_cast<Image*>(g)) {
      if (image->backdrop) continue;
      // Only a button on the image's own object counts here, unlike the upward search used for
      // hits.
      if (g->gameObject().GetComponent<Button>() != nullptr) w.kind = "button";
    }
    out.push_back(std::move(w));
  }
  return out;
}

void UISystem::RouteFingers() {
  const auto& touches = Input::touches();
  if (touches.empty() && fingerPressed_.empty()) return;
  for (const Touch& t : touches) {
    if (t.id == Input::pointerTouchId()) continue;
    if (t.began) {
      Button* b = ButtonAt(t.position);
      if (b) b->pressed = true;
      // A null is stored too when the finger lands off any button, so its release finds the entry
      // and clicks nothing.
      fingerPressed_[t.id] = b;
    }
    if (t.ended) {
      auto it = fingerPressed_.find(t.id);
      if (it == fingerPressed_.end()) continue;
      Button* was = it->second.get();
      fingerPressed_.erase(it);
      if (was == nullptr) continue;
      // Stays pressed if the main pointer is still holding this same button.
      was->pressed = was == pressed_.get();
      if (was == ButtonAt(t.position)) was->Click();
    }
  }
}

void UISystem::PreFrame() {
  RouteFingers();
  const glm::vec2 at = Input::pointerPosition();
  // A press or release always forces a fresh hit test; otherwise a still pointer is tested on
  // every tenth such frame.
  const bool edge = Input::GetPointerDown() || Input::GetPointerUp();
  // The hit test walks every widget; a still pointer only needs it now and then for hover looks.
  if (!edge && at == lastAt_ && (++framesSinceTest_ % 10) != 0) return;
  lastAt_ = at;
  Button* over = ButtonAt(at);
  if (hovered_.get() != over) {
    if (hovered_) hovered_->hovered = false;
    hovered_ = over;
    if (over) over->hovered = true;
  }
  // Down is handled before up, so a tap that begins and ends within one frame still clicks.
  if (Input::GetPointerDown()) {
    if (pressed_) pressed_->pressed = false;
    pressed_ = over;
    if (over) over->pressed = true;
  }
  if (Input::GetPointerUp()) {
    Button* was = pressed_.get();
    // Cleared before Click, so the handlers run with no press outstanding.
    pressed_.Reset();
    if (was) {
      was->pressed = false;
      if (was == over) was->Click();
    }
  }
}

}  // namespace hr
